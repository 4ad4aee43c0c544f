// How the held weapon is handled: lowered for a sprint or put away and raised again, the sprint
// animation, the pull and release of a throw, the offhand melee strike, the gun's angles, the
// weapon light and the roll of the model after every other update.
#include "player/WeaponBehavior.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kit/AimController.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/LookController.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/ThirdPersonBody.h"
#include "platform/kit/WeaponMount.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "player/FPSPlayer.h"

#include <cmath>

namespace {
constexpr float kFallLowers = 0.75f; // metres fallen before the gun comes up for the landing
constexpr float kGunAngleSmoothing = 0.14f, kRollSmoothing = 0.1f;
constexpr float kStrafeRollSpeed = 7;
constexpr float kZoomReturnSpeed = 0.05f; // metres per second the model settles while aiming
constexpr float kDownwardMeleePitch = -70;
constexpr int kBowPose = 6, kThrowPose = 7; // third-person poses of pull-and-release weapons

// The signed shortest turn from one angle to the other, in degrees within -180..180. fmod keeps
// the sign of its input, so one fold either way is enough: from 350 to 10 gives -340, which folds
// to 20.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// A critically damped follow of an angle toward its target over about `smoothTime` seconds.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  // Restated as the equivalent angle nearest to `current`, so the follow takes the short way
  // round: at 350 with a target of 10 it heads for 370. The result is not wrapped back into
  // 0..360.
  target = current + DeltaAngle(current, target);
  const float omega = 2 / smoothTime, x = omega * dt;
  // A rational approximation of exp(-x). It stays between 0 and 1 for a positive step, so a long
  // frame damps harder instead of diverging.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  return target + (change + temp) * decay;
}
} // namespace

// Decides from the movement state whether the weapon is up or down. sprintState is true while it
// is up; SprintAnimation reads that flag, and PullAndRelease stops while hideAnimState is set
// here.
void WeaponBehavior::RaiseOrLower(bool fireHeld) {
  engine::MovementController* m = player_->FPSWalkerComponent.Get();
  engine::AimController* aim = player_->IronsightsComponent.Get();
  const float t = now();
  auto raise = [&] {
    // Stamped on the change from lowered to raised alone, so calls made while the weapon is
    // already up do not restart the recovery.
    if (!sprintState) recoveryTime = t;
    sprintState = true;
    canShoot = true;
  };
  if (!m) {
    raise();
    return;
  }
  if (m->hideWeapon) {
    CancelWeaponPull(false);
    hideAnimState = true;
    if (m->lowerGunForClimb) {
      if (aim) aim->climbMove = melee() ? -1.4f : -0.4f;
      canShoot = sprintState = false;
    } else {
      raise();
    }
    return;
  }
  hideAnimState = false;
  if (aim) aim->climbMove = 0;
  const bool reloadingNoSprint = aim && aim->reloading && !m->sprintReload;
  const bool zoomedFirearm = player_->zoomed && !melee();
  // Reasons that beat a sprint or a crawl. Held fire counts while standing but not while prone, so
  // a moving crawl lowers the gun even with the trigger held.
  const bool keptUp = reloadingNoSprint || m->crouched || zoomedFirearm || m->cancelSprint ||
                      (!m->grounded && m->jumping) || m->fallingDistance > kFallLowers || (fireHeld && !m->prone);
  const bool still = !m->moving;
  // With forwardSprintOnly a pure sidestep (inputY 0, inputX 1) leaves the gun up when standing,
  // yet lowers it when prone through the last clause. Without it, moving in whatever direction is
  // enough.
  const bool movementLowers = (m->inputY == 0 && !m->forwardSprintOnly && !still) ||
                              (m->inputY != 0 && (m->forwardSprintOnly || !still)) || (m->inputX != 0 && m->prone);
  const bool sprintOrProne = m->sprintActive || m->prone;
  if (sprintOrProne && !keptUp && movementLowers) {
    sprintState = false;
    canShoot = zoomedFirearm && !reloadingNoSprint;
    return;
  }
  if (sprintOrProne && keptUp) sprintReloadState = false;
  raise();
}

void WeaponBehavior::SprintAnimation() {
  const engine::MovementController* m = player_->FPSWalkerComponent.Get();
  if (!m) return;
  const bool release =
      sprintState || m->hideWeapon || m->crouched || m->proneRisen || reloading() || m->cancelSprint || !m->moving;
  // Both flags already agree, so no trigger is sent. Without this check the animator would be
  // triggered again on every call.
  if (release == !sprintAnimState) return;
  sprintAnimState = !release;
  if (objectAnimator_) objectAnimator_->SetTrigger(release ? "SprintingReverse" : "Sprinting");
}

void WeaponBehavior::PullAndRelease(bool fireHeld) {
  const engine::MovementController* m = player_->FPSWalkerComponent.Get();
  const engine::CameraRig* rig = player_->CameraControlComponent.Get();
  if (!fireOnRelease || ammo <= 0 || meleeActive || (rig && rig->rotating) ||
      (m && (m->holdingObject || m->hideWeapon)) || hideAnimState)
    return;
  const float t = now();
  const bool pulled = fireHeld && t - shootStartTime > fireRate && t > releaseTimer + releaseTime;
  if (pulled) {
    // The charge grows while fire is held and stops at maxHoldTime, keeping fireHoldMult within
    // 0..1: 1 s of a 2 s maximum gives 0.5. LaunchProjectile turns it into force and a shorter
    // fuse, then resets both values.
    fireHoldTimer = std::min(fireHoldTimer + engine().time().deltaTime, maxHoldTime);
    fireHoldMult = maxHoldTime > 0 ? fireHoldTimer / maxHoldTime : 1.f;
    if (!pullAnimState && !releaseAnimState) {
      TriggerWeaponAnim("Pull");
      if (tpWeaponAnimType == kBowPose && PlayerCharacterComponent) {
        TriggerBody("BowPull");
        if (!(m && m->prone)) engine::ThirdPersonBody::Trigger(PlayerCharacterComponent->tpBowAnim, "BowPull");
      }
      PlayOther(pullSnd);
      pullTimer = t;
      // All three are set together but cleared at different stages: pullAnimState and
      // fireOnReleaseState when the throw starts, releaseAnimState when the shot falls due.
      pullAnimState = releaseAnimState = fireOnReleaseState = true;
      doReleaseFire = false;
    }
    return;
  }
  if (fireOnReleaseState) {
    // Let go: the throw starts once the pull has lasted `pullTime` and the weapon is drawn.
    if (t > pullTimer + pullTime && t > startTime + readyTimeAmt_) {
      pullAnimState = false;
      releaseTimer = t;
      if (!(reloading() && doReload)) {
        TriggerWeaponAnim("Fire");
        if (tpWeaponAnimType == kThrowPose) TriggerBody("Throw");
        if (PlayerCharacterComponent) engine::ThirdPersonBody::Trigger(PlayerCharacterComponent->tpBowAnim, "Release");
      }
      fireOnReleaseState = false;
    }
    return;
  }
  if (t > releaseTimer + releaseTime && releaseAnimState) {
    // The arm is through: the shot is due.
    if (!reloading()) {
      doReleaseFire = true;
      if (otherfx) otherfx->Stop();
    }
    releaseAnimState = false;
  }
}

// Starts the offhand strike when asked and ends it once meleeAttackTime has passed. The end check
// runs on each call, whether or not a strike was asked for.
void WeaponBehavior::OffhandMelee(bool meleePress, bool firePress) {
  if (!offhandMeleeAttack) return;
  const float t = now();
  const engine::MovementController* m = player_->FPSWalkerComponent.Get();
  const engine::CameraRig* rig = player_->CameraControlComponent.Get();
  const engine::LookController* look = player_->MouseLookComponent.Get();
  const bool free = !(m && (m->holdingObject || m->hideWeapon)) && !(rig && rig->rotating) &&
                    ((look ? look->inputY : 0.f) > kDownwardMeleePitch || allowDownwardMelee);
  // The fire button strikes too, but only for a firearm with both its magazine and its reserve
  // empty and meleeIfNoAmmo set.
  const bool strikeAsked = meleePress || (firePress && meleeIfNoAmmo && !melee() && ammo <= 0 && bulletsLeft <= 0);
  if (free && strikeAsked && !meleeActive && t - shootStartTime > fireRate && t > lastMeleeTime + meleeAttackTime &&
      fireHoldMult == 0 && t > startTime + readyTimeAmt_ && !(m && m->prone && m->moving) && !burstState) {
    // Set before Fire, because FireOneShot picks the offhand swing, its delay and its animation by
    // this flag.
    meleeActive = true;
    lastMeleeTime = t;
    meleeBlendState = true;
    lastFireTime = nextFireTime = 0;
    CancelReload();
    if (otherfx) otherfx->Stop();
    Fire();
  }
  // meleeActive has to outlast offhandMeleeDelay, plus 0.15 s when sprinting: the delayed cast
  // reads it again for reach and damage, and with the flag already off a firearm would cast its
  // ordinary pellets.
  if (t > lastMeleeTime + meleeAttackTime) {
    meleeActive = false;
    if (meleeBlendState && !wholeMagazine()) meleeBlendState = false;
  }
}

void WeaponBehavior::SmoothGunAngles(float dt) {
  if (dt <= 0) return;
  const engine::WeaponMount* mount = player_ ? player_->WeaponPivotComponent.Get() : nullptr;
  const float yawOffset = mount ? mount->animOffsetTarg.y : 0.f;
  // Each axis keeps its own velocity between frames; sharing one would mix their motions. The
  // mount's offset is added to the yaw alone.
  for (int i = 0; i < 3; ++i)
    gunAngles[i] = SmoothDampAngle(gunAngles[i], gunAnglesTarget[i] + (i == 1 ? yawOffset : 0.f), gunAngleVel_[i],
                                   kGunAngleSmoothing, dt);
  transform().SetLocalEulerAngles(gunAngles);
}

// The weapon light rides with the view; its switch turns the cone and the light together.
void WeaponBehavior::UpdateLight(bool togglePress) {
  if (!useLight || !spot) return;
  if (const engine::CameraRig* rig = player_ ? player_->CameraControlComponent.Get() : nullptr;
      rig && rig->mainCamera) {
    // The light is placed before the switch is looked at and even while it is off, so it is
    // already at the eye when turned on. The half turn is multiplied on the right, which turns it
    // about the camera's own up axis.
    const engine::Transform& cam = rig->mainCamera->transform();
    const glm::quat facing = flipLightFacing ? cam.rotation() * engine::Transform::Euler({0, 180, 0}) : cam.rotation();
    spot->transform().SetPositionAndRotation(cam.position(), facing);
  }
  if (!togglePress) return;
  PlayOther(noammoSnd);
  lightOn = !lightOn;
  spot->object().SetActive(lightOn);
}

// Aiming a scoped weapon looks through the scope: the overlay over the view, the model put away.
void WeaponBehavior::UpdateScope() {
  if (!scopeOverlay) return;
  // A reload takes the scope away and brings the model back, even with the aim still held.
  const bool scoped = player_ && player_->zoomed && canZoom && !zoomIsBlock && !reloading();
  if (scopeOverlay->activeSelf() != scoped) scopeOverlay->SetActive(scoped);
  // The mesh has to be the opposite of the overlay, so equal states mean it needs switching.
  if (weaponMesh && weaponMesh->activeSelf() == scoped) weaponMesh->SetActive(!scoped);
}

// After everything else moved the weapon: roll the model about its muzzle toward its roll for the
// moment (level just after a shot, the backstab or block roll, leaning into strafes and sway).
void WeaponBehavior::OnLateFrame() {
  // RollWeapon uses weaponMesh and player_ without checking them, so it relies on this guard.
  const engine::Time& clock = engine().time();
  if (clock.timeScale <= 0 || clock.deltaTime <= 0 || clock.smoothDeltaTime <= 0 || !weaponMesh || !player_ || unarmed)
    return;
  RollWeapon();
}

void WeaponBehavior::RollWeapon() {
  const float dt = engine().time().smoothDeltaTime;
  const float t = now();
  // Stays level until fireRate has passed since the last shot; after that a possible backstab
  // takes precedence over a block.
  float target = 0;
  if (t > shootStartTime + fireRate)
    target = player_->canBackstab ? backstabRoll : zoomIsBlock && player_->zoomed ? blockRoll : 0.f;
  weapRollAmt = target;
  weapRollAmtSmoothed = SmoothDampAngle(weapRollAmtSmoothed, weapRollAmt, rollVel_, kRollSmoothing, dt);
  const engine::MovementController* m = player_->FPSWalkerComponent.Get();
  const engine::AimController* aim = player_->IronsightsComponent.Get();
  const engine::WeaponMount* mount = player_->WeaponPivotComponent.Get();
  // The share is capped at 1 so that a frame longer than 1/7 s lands on the input instead of
  // overshooting it.
  strafeSmoothed += ((m ? m->inputX : 0.f) - strafeSmoothed) * std::min(1.f, dt * kStrafeRollSpeed);
  const float rollRot = initialRollAngle + weapRollAmtSmoothed + (aim ? aim->side : 0.f) * rollSwayAmt +
                        (mount ? mount->animOffsetTarg.z : 0.f) - strafeSmoothed * strafeRoll;
  engine::Transform& model = weaponMesh->transform;
  // Measured from the model's actual roll, so each frame applies just the remaining difference and
  // errors do not add up.
  const float rollNeutralAngle = DeltaAngle(model.localEulerAngles().z, rollRot);
  if (player_->zoomed && !zoomIsBlock) {
    // Rolling about the muzzle also shifts the model's position, so while aiming it is drawn back
    // to meshHome_. At 0.02 s a frame the step is 1 mm; a gap within one step snaps home, which
    // also avoids dividing by a zero length.
    const glm::vec3 gap = meshHome_ - model.localPosition();
    const float step = dt * kZoomReturnSpeed, length = glm::length(gap);
    model.SetLocalPosition(length <= step ? meshHome_ : model.localPosition() + gap * (step / length));
  }
  const engine::SceneObject* pivot = shotOrigin ? shotOrigin.Get() : muzzleFlash.Get();
  if (pivot && std::abs(rollNeutralAngle) > 1e-4f)
    model.RotateAround(pivot->transform.position(), model.forward(), rollNeutralAngle);
}
