/*
 * Reacts to activation and trigger contacts: a banner shows a random variant and times its own
 * hiding, a shelter holds off the rain effect, and a trigger switches on another collider. The
 * shelter acts on player colliders while rain is on.
 */
#include "loadout/LevelTriggers.h"

#include "loadout/Pickups.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "player/FPSPlayer.h"
#include "state/GameManager.h"

void Headshooteffect::OnActivate() {
  engine::Transform& banner = transform();
  const int n = banner.childCount();
  // The variant from the last showing may still be active, so all are hidden before one is drawn.
  for (int i = 1; i < n; ++i) banner.GetChild(i)->object().SetActive(false);
  if (n > 1) banner.GetChild(engine().random().Range(1, n))->object().SetActive(true);
  Schedule("disableSceneObject", kShowTime, [this] { disableSceneObject(); });
}

void Headshooteffect::disableSceneObject() {
  if (object().activeSelf()) object().SetActive(false);
}

// Acting on every stay also catches rain that starts while the player is already inside.
void AutoTriggerStay::OnTriggerStay(engine::Collider& other) {
  if (!GameManager::Instance().IsRainOn() || !IsPlayerCollider(other)) return;
  if (auto* player = other.object().GetComponentInParent<FPSPlayer>()) player->SopRainEffect();
}

void AutoTriggerStay::OnTriggerExit(engine::Collider& other) {
  if (!GameManager::Instance().IsRainOn() || !IsPlayerCollider(other)) return;
  if (auto* player = other.object().GetComponentInParent<FPSPlayer>()) player->StartRainEffect();
}

void EdgeClimbTriggerActivate::OnTriggerEnter(engine::Collider&) {
  if (triggerToActivate) triggerToActivate->SetEnabled(true);
}
