/*
 * Gives the player a weapon on touch and then destroys the pickup, or destroys it after a delay
 * once DestroyWeapon is called.
 */
#include "platform/kit/WeaponPickupItem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/physics/Collider.h"

namespace engine {

void WeaponPickupItem::DestroyWeapon(float seconds) { StartSequence("DestroyWeapon", RemoveAfter(seconds)); }

Sequence WeaponPickupItem::RemoveAfter(float seconds) {
  co_await Wait(seconds);
  engine().Destroy(&object());
}

void WeaponPickupItem::OnTriggerEnter(Collider& other) {
  if (taken_) return;
  WeaponInventory* inventory = nullptr;
  // The collider may sit deep in the player's hierarchy, so the search climbs to a tagged ancestor
  // with an inventory below it.
  for (SceneObject* o = &other.object(); o && !inventory; o = o->parent())
    if (o->CompareTag("Player")) inventory = o->GetComponentInChildren<WeaponInventory>();
  if (!inventory) return;
  // Blocks a second pickup should another of the player's colliders enter.
  taken_ = true;
  inventory->SelectWeapon(weaponNumber, false, false);
  if (auto* source = inventory->object().GetComponentInParent<AudioSource>(); source && pickupSound)
    source->PlayOneShot(pickupSound);
  engine().Destroy(&object());
}

} // namespace engine
