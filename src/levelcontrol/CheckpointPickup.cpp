/*
 * Hands the level controller one consumable when the player's collider enters, then destroys the
 * pickup's object; the taken flag is set first, so a second contact gives nothing.
 */
#include "levelcontrol/CheckpointPickup.h"

#include "levelcontrol/GamePlayManager.h"
#include "loadout/Pickups.h"
#include "platform/core/Engine.h"

void CheckpointPickup::OnTriggerEnter(engine::Collider& other) {
  GamePlayManager* manager = GamePlayManager::instance.Get();
  if (taken_ || !manager || !IsPlayerCollider(other)) return;
  taken_ = true;
  switch (kind) {
  case Kind::Injection:
    manager->AddHealth();
    break;
  case Kind::Drink:
    manager->AddDrink();
    break;
  case Kind::Grenade:
    manager->AddGrenade();
    break;
  }
  engine().Destroy(&object());
}
