/*
 * Poses the weapon pivot each frame by adding walking bob to view sway and breathing. OnCreate
 * finds the player and the controllers among the parents; OnFrame reads the held weapon's scales
 * from the player, lets Bob fill in position and angles, adds the angles from Sway, and writes the
 * sum to the pivot. Phase, weight and lag carry over between frames, so movements blend instead of
 * jumping.
 */
#include "platform/kit/WeaponMount.h"

#include "platform/core/Engine.h"
#include "platform/kit/AimController.h"
#include "platform/kit/LookController.h"
#include "platform/kit/MovementController.h"
#include "player/FPSPlayer.h"
#include "player/WeaponBehavior.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kTau = 6.2831853f;
// Clamping the share stops a long frame from overshooting: at speed 10, a frame of 0.05 seconds
// covers half the gap, and one of 0.1 or more lands on the target.
float Approach(float from, float to, float share) { return from + (to - from) * std::clamp(share, 0.f, 1.f); }
} // namespace

void WeaponMount::OnCreate() {
  if (!childTransform && transform().childCount() > 0) childTransform = &transform().GetChild(0)->object();
  player_ = object().GetComponentInParent<FPSPlayer>();
  if (player_) player_->WeaponPivotComponent = this;
  movement_ = object().GetComponentInParent<MovementController>();
  look_ = object().GetComponentInParent<LookController>();
  aim_ = object().GetComponentInParent<AimController>();
}

void WeaponMount::OnFrame() {
  const float dt = engine().time().deltaTime;
  const WeaponBehavior* w = player_ ? player_->WeaponBehaviorComponent.Get() : nullptr;
  // A paused frame keeps the last pose, and Sway can divide by dt.
  if (dt <= 0 || !w || !childTransform) return;
  deadzoneZooming = look_ && look_->dzAiming && player_->zoomed;
  glm::vec3 position(0), angles(0);
  Bob(*w, dt, position, angles);
  angles += Sway(*w, dt);
  childTransform->transform.SetLocalPosition(position);
  childTransform->transform.SetLocalEulerAngles(angles);
}

// Two dips a cycle (one a step) and one sideways swing, faded in and out with walking on the ground.
void WeaponMount::Bob(const WeaponBehavior& w, float dt, glm::vec3& position, glm::vec3& angles) {
  const MovementController* m = movement_.Get();
  if (!m) return;
  const glm::vec3 v = m->velocity();
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  bobWeight_ = Approach(bobWeight_, m->grounded && m->moving ? 1.f : 0.f, bobBlendSpeed * dt);
  // The phase advances with distance, not time: 1.2 of the 2.4 metres is half a cycle, and
  // standing still freezes it.
  phase_ = std::fmod(phase_ + speed * dt * kTau / bobCycleLength, kTau);

  glm::vec3 positionScale = w.walkBobPosition, angleScale = w.walkBobAngles;
  // Walking speed gives 1 and the cap is 1.5. Sprinting divides that cap out again, so at 1.5
  // times walking speed the default scale is 1.5 * 1.8 / 1.5 = 1.8.
  float scale = std::min(speed / std::max(m->walkSpeed, 0.1f), 1.5f);
  // The first match wins, so aiming overrides sprinting, prone and crouching.
  if (aim_ && aim_->aiming())
    positionScale = w.zoomBobPosition, angleScale = w.zoomBobAngles, scale *= zoomBobScale;
  else if (m->sprintActive)
    positionScale = w.sprintBobPosition, angleScale = w.sprintBobAngles, scale *= sprintBobScale / 1.5f;
  else if (m->prone)
    positionScale = w.proneBobPosition, angleScale = w.proneBobAngles;
  else if (m->crouched)
    positionScale = w.crouchBobPosition, angleScale = w.crouchBobAngles;
  scale *= bobWeight_;

  // The dip runs from 0 to -1 and never above rest: it is 0 at phase 0 and -1 at a quarter cycle,
  // where the swing peaks.
  const float swing = std::sin(phase_), dip = (std::cos(2 * phase_) - 1) * 0.5f;
  position = glm::vec3(swing * bobPosition.x, dip * bobPosition.y, 0) * positionScale * scale;
  angles = glm::vec3(-dip * bobAngles.x, swing * bobAngles.y, swing * bobAngles.z) * angleScale * scale;
}

// The weapon lags behind the turning view, and breathes while it does not.
glm::vec3 WeaponMount::Sway(const WeaponBehavior& w, float dt) {
  const bool aiming = aim_ && aim_->aiming();
  const float amount = swayAmount * (aiming ? w.swayAmountZoomed * zoomSwayScale : w.swayAmountUnzoomed);
  // Dividing by dt makes the lag independent of frame rate: 2 degrees in 0.02 seconds is 100 per
  // second, or 1.2 degrees of lag before the weapon's own factor.
  const glm::vec2 turnRate = look_ ? look_->lookDelta() / dt : glm::vec2(0);
  const glm::vec2 target = glm::clamp(glm::vec2(-turnRate.x, turnRate.y) * amount, -swayLimit, swayLimit);
  sway_.x = Approach(sway_.x, target.x, swaySpeed * dt);
  sway_.y = Approach(sway_.y, target.y, swaySpeed * dt);
  breath_ = std::fmod(breath_ + dt * idleSwaySpeed, 2 * kTau); // cos(breath_ / 2) repeats every 2 tau
  const float idle = idleSwayAngle * (aiming ? w.zoomIdleSwayAmt * zoomSwayScale : w.idleSwayAmt);
  return {sway_.y + std::sin(breath_) * idle, sway_.x + std::cos(breath_ * 0.5f) * idle, 0};
}

} // namespace engine
