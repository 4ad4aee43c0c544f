#pragma once
// WeaponPickupItem: a weapon lying in the level (an enemy's dropped gun). The player walking into
// its trigger takes it: the inventory switches to that weapon, carrying it from then on, and the
// pickup goes. DestroyWeapon removes an untaken one after a while.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace engine {

class WeaponPickupItem : public Component {
public:
  int weaponNumber = 1;
  AudioClipPtr pickupSound; // played by the player's inventory object, which stays

  // Removes it after `seconds` unless it is taken first.
  void DestroyWeapon(float seconds);
  void OnTriggerEnter(Collider& other) override;

private:
  Sequence RemoveAfter(float seconds);
  bool taken_ = false;
};

} // namespace engine
