/*
 * Runs the player's body once a frame: input becomes a stance, a sprint state and a velocity, the
 * capsule makes the move, and what it reports back drives falls and footsteps. The order in
 * OnFrame matters: sprint and speed depend on the stance just settled, while fall tracking and
 * step sounds need the grounded and moving values that Walk writes. The stance step comes before
 * the move, so it judges by the grounded value of the previous frame. stance_ is the source; prone
 * and crouched mirror it and are set together with it.
 */
#include "platform/kit/MovementController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kit/LookController.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMovingSpeed = 0.1f;   // metres per second: slower counts as still
constexpr float kStepSoundFall = 0.5f; // a landing from higher sounds like a step
constexpr float kFullLean = 0.1f;      // |leanAmt| from which the lean collider stands in

glm::vec3 MoveToward(glm::vec3 from, glm::vec3 to, float maxStep) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  // Landing exactly on the target when it is within reach prevents overshoot, and the zero-length
  // test keeps the division from ever dividing by zero.
  return length <= maxStep || length <= 0 ? to : from + d / length * maxStep;
}

float MoveToward(float from, float to, float maxStep) {
  return std::abs(to - from) <= maxStep ? to : from + std::copysign(maxStep, to - from);
}

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0, v.z}; }
} // namespace

void MovementController::OnCreate() {
  player_ = object().GetComponent<FPSPlayer>();
  input_ = object().GetComponent<InputControl>();
  if (!capsule) capsule = object().GetComponent<CapsuleMover>();
  if (const auto* look = object().GetComponentInChildren<LookController>(true)) lookRoot_ = &look->object();
  if (capsule) {
    capsule->SetRadius(capsuleRadius);
    ApplyCapsule();
  }
}

void MovementController::OnFirstFrame() {
  // midPos starts on its target, so MoveEye with a zero step only places the look root.
  midPos = EyeHeightOf(stance_);
  MoveEye(0);
  UpdateLean();
}

void MovementController::OnFrame() {
  const float dt = engine().time().deltaTime;
  // A frozen frame leaves the held flags untouched, so a key pressed during it still counts as a
  // fresh press if it is held when time resumes.
  if (dt <= 0 || !capsule) return;
  TakeInput();
  UpdateStance();
  UpdateSprint();
  Walk(dt);
  TrackFall();
  MoveEye(dt);
  UpdateLean();
  StepSounds(dt);
}

// Without an FPSPlayer the body counts as alive; anything below 1 hit point counts as dead.
bool MovementController::Alive() const { return !player_ || player_->hitPoints >= 1; }

// A dead player's commands are stale (the input mapping stops writing them): none are taken.
void MovementController::TakeInput() {
  const bool live = Alive() && input_;
  inputX = live ? input_->moveX : 0;
  inputY = live ? input_->moveY : 0;
}

void MovementController::UpdateStance() {
  const bool live = Alive() && input_;
  const bool crouchCommand = live && input_->crouchHold, proneCommand = live && input_->proneHold;
  const bool crouchPressed = crouchCommand && !crouchHeld_, pronePressed = proneCommand && !proneHeld_;
  crouchHeld_ = crouchCommand;
  proneHeld_ = proneCommand;

  Stance wanted = stance_;
  // In toggle mode only the press edge flips the stance; in hold mode a mismatch between the
  // command and the stance does, so letting go stands up again.
  if (crouchToggles ? crouchPressed : crouchCommand != (stance_ == Stance::Crouched))
    wanted = stance_ == Stance::Crouched ? Stance::Standing : Stance::Crouched;
  // Tested after crouch, so when both ask for a change in the same frame prone decides.
  if (proneToggles ? pronePressed : proneCommand != (stance_ == Stance::Prone))
    wanted = stance_ == Stance::Prone ? Stance::Standing : Stance::Prone;
  // Jumping or sprinting from a low stance gets up first.
  if (live && stance_ != Stance::Standing && (input_->jumpPress || (input_->sprintHold && input_->moveY > 0)))
    wanted = stance_ == Stance::Prone ? Stance::Crouched : Stance::Standing;
  if (wanted == Stance::Prone && !grounded) wanted = stance_; // nobody goes prone in the air
  if (wanted == stance_) return;
  // Rising under a low ceiling: as far up as there is room for.
  if (!TrySetStance(wanted) && wanted == Stance::Standing && stance_ == Stance::Prone) TrySetStance(Stance::Crouched);
}

bool MovementController::TrySetStance(Stance wanted) {
  // Only a taller stance needs the sweep; a refusal returns before any state changes, so stance,
  // flags and capsule stay in agreement.
  if (HeightOf(wanted) > HeightOf(stance_) && !RoomToStand(HeightOf(wanted))) return false;
  proneRisen = stance_ == Stance::Prone && wanted != Stance::Prone;
  stance_ = wanted;
  prone = wanted == Stance::Prone;
  crouched = wanted == Stance::Crouched;
  ApplyCapsule();
  return true;
}

bool MovementController::RoomToStand(float height) const {
  const PhysicsWorld* world = engine().GetSystem<PhysicsWorld>();
  if (!world || !capsule->isRegistered()) return true;
  uint32_t mask = 0;
  for (int layer = 0; layer < kLayerCount; ++layer)
    if (world->LayersCollide(object().layer(), layer)) mask |= LayerBit(layer);
  // Sweep the head's sphere up from where it is to where the taller stance puts it.
  const float r = capsule->radius() - capsule->skinWidth;
  // Centre of the capsule's top sphere, the feet being at the origin: prone at 0.7 high with
  // radius 0.35 puts it 0.35 up, and rising to 1.8 sweeps 1.1 plus the skin width.
  const glm::vec3 head = transform().position() + glm::vec3(0, capsule->height() - capsule->radius(), 0);
  RaycastHit hit;
  return !world->SphereCast(head, r, {0, 1, 0}, hit, height - capsule->height() + capsule->skinWidth, mask,
                            QueryTriggers::Ignore);
}

// The feet stay at the object's origin: the capsule stands on it.
void MovementController::ApplyCapsule() {
  if (!capsule) return;
  const float h = HeightOf(stance_);
  capsule->SetHeight(h);
  capsule->SetCenter({0, h * 0.5f, 0});
}

void MovementController::UpdateSprint() {
  const bool sprintCommand = Alive() && input_ && input_->sprintHold;
  if (!sprintCommand) cancelSprint = false; // a cancelled sprint needs a fresh press
  const bool heading = forwardSprintOnly ? inputY > kMovingSpeed : std::abs(inputX) + std::abs(inputY) > kMovingSpeed;
  sprintActive = sprintCommand && !cancelSprint && stance_ == Stance::Standing && heading;
}

float MovementController::WantedSpeed() const {
  float speed = walkSpeed;
  if (stance_ == Stance::Prone)
    speed = proneSpeed;
  else if (stance_ == Stance::Crouched)
    speed = crouchSpeed;
  else if (sprintActive)
    speed = sprintSpeed;
  return speed * moveSpeedMult;
}

void MovementController::Walk(float dt) {
  const Transform& t = transform();
  const glm::vec3 forward = glm::normalize(Flat(t.forward())); // the player object only turns about up
  const glm::vec3 right = glm::normalize(Flat(t.right()));
  glm::vec2 command(inputX, inputY);
  // Only commands longer than 1 are shortened: (1, 1) becomes about (0.71, 0.71), so diagonals are
  // no faster, while a half-pushed stick keeps its half speed.
  if (glm::length(command) > 1) command = glm::normalize(command);
  const glm::vec3 wanted = (right * command.x + forward * command.y) * WantedSpeed();
  // The change per frame is capped: with dt 0.02 the defaults allow 0.8 m/s on the ground but 0.12
  // in the air, so a jump mostly keeps its direction.
  planarVelocity_ = MoveToward(planarVelocity_, wanted, (grounded ? groundAcceleration : airAcceleration) * dt);

  if (Alive() && input_ && input_->jumpPress && grounded && stance_ == Stance::Standing) {
    // Half a step of gravity more: the first step takes a whole step's worth off.
    capsule->verticalSpeed = std::sqrt(2 * gravity * jumpHeight) + gravity * dt * 0.5f;
    jumping = true;
  }
  capsule->gravity = gravity;
  const uint8_t flags = capsule->SimpleMove(planarVelocity_, dt);
  grounded = capsule->isGrounded();
  const glm::vec3 moved = Flat(capsule->velocity());
  if (flags & kCollidedSides) planarVelocity_ = moved; // a wall takes the speed into it away
  // Measured from the actual move, not the command, so pushing straight against a wall does not
  // count as moving.
  moving = glm::length(moved) > kMovingSpeed;
  proneMove = prone && moving;
}

void MovementController::TrackFall() {
  const float y = transform().position().y;
  if (!grounded) {
    // The first airborne frame starts a new top; later ones can only raise it, so a jump is
    // measured from its peak, not from the take-off.
    fallTop_ = wasGrounded_ ? y : std::max(fallTop_, y);
    fallingDistance = fallTop_ - y;
  } else if (!wasGrounded_) {
    const float fall = fallTop_ - y;
    jumping = false;
    fallingDistance = 0;
    if (fall > kStepSoundFall && footstepSource && footstepClip) footstepSource->PlayOneShot(footstepClip);
    // A fall of 6 m with the defaults gives (6 - 4) * 10 = 20 hit points; exactly 4 m gives none.
    if (fall > fallDamageHeight && Alive()) onFallDamage.Fire((fall - fallDamageHeight) * fallDamagePerMetre);
  }
  wasGrounded_ = grounded;
}

void MovementController::MoveEye(float dt) {
  const float target = EyeHeightOf(stance_);
  midPos = MoveToward(midPos, target, eyeHeightSpeed * dt);
  if (midPos >= target) proneRisen = false;
  if (lookRoot_) {
    const glm::vec3 p = lookRoot_->transform.localPosition();
    if (p.y != midPos) lookRoot_->transform.SetLocalPosition({p.x, midPos, p.z});
  }
}

void MovementController::UpdateLean() {
  const glm::vec3 leanPoint(leanAmt * leanDistance, midPos, 0);
  if (leanObj && leanObj->transform.localPosition() != leanPoint) leanObj->transform.SetLocalPosition(leanPoint);
  const bool leaning = std::abs(leanAmt) >= kFullLean;
  if (leanCol && leanCol->enabled() != leaning) leanCol->SetEnabled(leaning);
}

void MovementController::StepSounds(float dt) {
  const float stride = sprintActive ? sprintStrideLength : strideLength;
  if (!grounded || !moving) {
    strideLeft_ = std::min(strideLeft_, stride * 0.5f); // the first step comes soon after starting
    return;
  }
  strideLeft_ -= glm::length(Flat(capsule->velocity())) * dt;
  if (strideLeft_ > 0) return;
  // Adding the stride instead of resetting keeps the overshoot: 0.05 m left minus 0.08 m walked is
  // -0.03, so the next step is due after 1.17 m.
  strideLeft_ += stride;
  if (!footstepSource || !footstepClip) return;
  const float volume = prone ? 0.25f : crouched ? 0.45f : sprintActive ? 1.f : 0.7f;
  footstepSource->PlayOneShot(footstepClip, volume);
}

float MovementController::HeightOf(Stance s) const {
  return s == Stance::Prone ? proneHeight : s == Stance::Crouched ? crouchHeight : standingHeight;
}

float MovementController::EyeHeightOf(Stance s) const {
  return s == Stance::Prone ? proneCamHeight : s == Stance::Crouched ? crouchCamHeight : standingCamHeight;
}

} // namespace engine
