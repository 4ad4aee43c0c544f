#pragma once
// The pickups a level lays out or an enemy drops, each on a trigger, taken by the player only
// (a collider whose object, or a parent, is tagged "Player"):
// - SelectedWeaponPickup: the player's inventory switches to its weapon (carrying it from then
//   on), its sound plays, its effect shows, and it goes half a second later.
// - InjectionPick: one injection (or, with `injection` clear, one drink) more, stored through
//   GameManager, with the player's count text and the pickup sound; it is taken once, and goes
//   by itself after `time` seconds if nobody takes it.
// - GrenadePick: one grenade more, the one count the grenade button throws from.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <string>

namespace engine {
class Collider;
}

// Whether a trigger's visitor is the player.
bool IsPlayerCollider(const engine::Collider& other);

class SelectedWeaponPickup : public engine::Component {
public:
  static constexpr float kRemoveDelay = 0.5f;

  int weaponNumber = 1;
  engine::AudioClipPtr pickupSound;
  std::string pickupEffect; // a template spawned where it lay; empty for none

  void OnTriggerEnter(engine::Collider& other) override;

private:
  bool taken_ = false;
};

class InjectionPick : public engine::Component {
public:
  float time = 30; // seconds it lies before it goes
  bool called = false;
  bool injection = true; // false: a drink

  void HideObject() {}
  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

class GrenadePick : public engine::Component {
public:
  float time = 30;
  engine::AudioClipPtr pickupSound;

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

private:
  bool taken_ = false;
};
