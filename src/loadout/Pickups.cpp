/*
 * Hands the player a weapon, a consumable or a grenade when a player collider enters the trigger,
 * then destroys the pickup. Each handler checks a flag first, so further contacts before the
 * object is gone grant nothing more. Stored counts are changed before the text or inventory is
 * refreshed from them.
 */
#include "loadout/Pickups.h"

#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/physics/Collider.h"
#include "player/FPSPlayer.h"
#include "state/GameManager.h"

namespace {
constexpr int kInjectionSound = 0, kDrinkSound = 1;

FPSPlayer* PlayerOf(const engine::Collider& other) { return other.object().GetComponentInParent<FPSPlayer>(); }
} // namespace

// Walking up the parents lets an untagged child collider, such as a limb, count as the player when
// its root carries the tag.
bool IsPlayerCollider(const engine::Collider& other) {
  for (const engine::SceneObject* o = &other.object(); o; o = o->parent())
    if (o->CompareTag("Player")) return true;
  return false;
}

void SelectedWeaponPickup::OnTriggerEnter(engine::Collider& other) {
  if (taken_ || !IsPlayerCollider(other)) return;
  taken_ = true;
  if (auto* inventory = engine().FindObjectOfType<engine::WeaponInventory>())
    inventory->SelectWeapon(weaponNumber, false, false);
  if (auto* source = object().GetComponent<engine::AudioSource>(); source && pickupSound)
    source->PlayOneShot(pickupSound);
  if (!pickupEffect.empty()) engine().Spawn(pickupEffect, transform().position(), transform().rotation());
  // The sound plays from this object's own source, so destroying it at once would cut it off;
  // taken_ blocks a second pickup during the delay.
  engine().Destroy(&object(), kRemoveDelay);
}

// The countdown starts on the first frame; taking the pickup earlier destroys it before the time
// is up.
void InjectionPick::OnFirstFrame() { engine().Destroy(&object(), time); }

void InjectionPick::OnTriggerEnter(engine::Collider& other) {
  if (called || !IsPlayerCollider(other)) return;
  GameManager& game = GameManager::Instance();
  FPSPlayer* player = PlayerOf(other);
  if (injection) {
    game.SetInjection(1);
    if (player) player->UpdateInjectionText();
    SoundManager::instance().PlayPIckUpSound(kInjectionSound, false);
  } else {
    game.SetDrink(1);
    if (player) player->UpdateDrinkText();
    SoundManager::instance().PlayPIckUpSound(kDrinkSound, false);
  }
  engine().Destroy(&object());
  called = true;
}

void GrenadePick::OnFirstFrame() { engine().Destroy(&object(), time); }

void GrenadePick::OnTriggerEnter(engine::Collider& other) {
  if (taken_ || !IsPlayerCollider(other)) return;
  taken_ = true;
  GameManager::Instance().SetGrenades(1);
  if (auto* inventory = engine().FindObjectOfType<engine::WeaponInventory>()) inventory->RefreshGrenadeCount();
  SoundManager::instance().PlayCustomeSoundClip(pickupSound, false); // it goes at once, its own source with it
  engine().Destroy(&object());
}
