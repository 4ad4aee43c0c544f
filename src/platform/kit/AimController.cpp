/*
 * Looks up the player, movement, camera and mount once, then each frame eases the field of view
 * and the mount position towards targets taken from the held weapon. The weapon is asked for
 * afresh each time, so after a switch pose_ carries on from where it was towards the new weapon's
 * pose. Without a weapon or elapsed time both stay as they are.
 */
#include "platform/kit/AimController.h"

#include "platform/core/Engine.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponMount.h"
#include "platform/render/Camera.h"
#include "player/FPSPlayer.h"
#include "player/WeaponBehavior.h"

#include <algorithm>

namespace engine {

void AimController::OnFirstFrame() {
  player_ = object().GetComponent<FPSPlayer>();
  movement_ = object().GetComponent<MovementController>();
  if (const auto* rig = object().GetComponentInChildren<CameraRig>(true)) camera_ = rig->mainCamera;
  if (camera_) baseFieldOfView_ = camera_->fieldOfView;
  if (const auto* mount = object().GetComponentInChildren<WeaponMount>(true)) {
    mount_ = &mount->object();
    // Weapon poses are offsets from this resting position.
    mountHome_ = mount_->transform.localPosition();
  }
}

WeaponBehavior* AimController::Held() const { return player_ ? player_->WeaponBehaviorComponent.Get() : nullptr; }

bool AimController::aiming() const {
  const WeaponBehavior* w = Held();
  return w && player_->zoomed && w->canZoom && !w->zoomIsBlock;
}

float AimController::lookSensitivity() const { return aiming() ? Held()->zoomSensitivity : 1.f; }

// The order sets the priority: aiming beats sprinting, which beats crouching, which beats walking.
// Aiming and sprinting replace the hip pose; crouching and walking add to it.
glm::vec3 AimController::PoseTarget(const WeaponBehavior& w) const {
  glm::vec3 pose(w.unzoomXPosition, w.unzoomYPosition, w.unzoomZPosition);
  const MovementController* m = movement_.Get();
  if (aiming())
    pose = {w.zoomXPosition, w.zoomYPosition, w.zoomZPosition};
  else if (m && m->sprintActive && m->moving)
    pose = {w.sprintXPosition, w.sprintYPosition, w.sprintZPosition};
  else if (m && (m->crouched || m->prone))
    pose += glm::vec3(w.crouchXPosition, m->moving ? w.crouchWalkYPosition : w.crouchYPosition, 0);
  else if (m && m->moving)
    pose.y += w.walkYPosition;
  pose.y += climbMove;
  return pose;
}

void AimController::OnFrame() {
  const float dt = engine().time().deltaTime;
  const WeaponBehavior* w = Held();
  if (dt <= 0 || !w) return;
  if (camera_) {
    const float target = aiming() ? w->zoomFOV : baseFieldOfView_;
    // With speed 10 and dt 0.02 the share is 0.2, so 65 heading for 45 becomes 61. The clamp stops
    // a long frame from overshooting.
    camera_->fieldOfView += (target - camera_->fieldOfView) * std::clamp(zoomFovSpeed * dt, 0.f, 1.f);
  }
  pose_ += (PoseTarget(*w) - pose_) * std::clamp(poseSpeed * dt, 0.f, 1.f);
  if (mount_) mount_->transform.SetLocalPosition(mountHome_ + pose_);
}

} // namespace engine
