/*
 * Ties the bomb's trigger volume to the defuse controls held by the player. Entering shows them
 * and records this object as the blast position; leaving undoes both and breaks off a defuse under
 * way.
 */
#include "modes/BombDefuse.h"

#include "behaviours/ExtentionMethodHelper.h"
#include "modes/BombFuse.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/FPSPlayer.h"

using ExtentionMethodHelper::HidePanel;
using ExtentionMethodHelper::ShowPanel;

namespace {
// The player behind a collider tagged "Player" (the capsule sits on the player object itself).
FPSPlayer* PlayerOf(const engine::Collider& other) {
  if (!other.object().CompareTag("Player")) return nullptr;
  // Null when no FPSPlayer is found from the tagged object upwards; both trigger methods then do
  // nothing.
  return other.object().GetComponentInParent<FPSPlayer>();
}

// The panel helpers work on scene objects, so the button's own object is passed on, or an empty
// reference when no button is set.
engine::Ref<engine::SceneObject> ObjectOf(const engine::Ref<engine::Button>& button) {
  return button ? engine::Ref<engine::SceneObject>(&button->object()) : engine::Ref<engine::SceneObject>();
}
} // namespace

void BombDefuse::OnTriggerEnter(engine::Collider& other) {
  FPSPlayer* player = PlayerOf(other);
  if (!player) return;
  ShowPanel(ObjectOf(player->bomDiffueseBtn));
  ShowPanel(player->bomDiffueseTimerPopUP);
  player->blastPosForBombLevel = &object();
}

void BombDefuse::OnTriggerExit(engine::Collider& other) {
  FPSPlayer* player = PlayerOf(other);
  if (!player) return;
  HidePanel(ObjectOf(player->bomDiffueseBtn));
  HidePanel(player->bomDiffueseTimerPopUP);
  player->blastPosForBombLevel = {};
  // Interrupt returns at once unless a defuse is running, so simply walking past the bomb does not
  // touch the fuse.
  if (auto* fuse = object().GetComponent<BombFuse>()) fuse->Interrupt();
}
