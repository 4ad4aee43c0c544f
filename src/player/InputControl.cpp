#include "player/InputControl.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "player/FPSPlayer.h"

#include <algorithm>

namespace names = engine::input;

namespace {
// -1, 0 or 1 from a pair of opposite buttons; both or neither held reads 0.
float ButtonAxis(bool negative, bool positive) { return negative == positive ? 0.f : (positive ? 1.f : -1.f); }
constexpr float kTriggerThreshold = 0.1f;
} // namespace

void InputControl::OnFirstFrame() { FPSPlayerComponent = object().GetComponent<FPSPlayer>(); }

bool InputControl::Alive() const {
  // One threshold for dead everywhere: below 1 hit point.
  return FPSPlayerComponent && !FPSPlayerComponent->restarting && FPSPlayerComponent->hitPoints >= 1;
}

void InputControl::OnFrame() {
  const engine::InputSystem* input = engine::InputSystem::Of(engine());
  if (!input || !Alive()) {
    fireHold = false;
    return;
  }
  const engine::TouchInputRig& rig = input->rig();
  ReadMovement(rig);
  ReadLook(rig);
  ReadButtons(rig);
}

glm::vec2 InputControl::DeadZoned(glm::vec2 stick) const {
  const float length = glm::length(stick);
  if (length < deadzone || length <= 0) return glm::vec2(0);
  // The edge of the dead zone maps to 0 and full deflection to 1.
  return stick / length * std::min(1.f, (length - deadzone) / (1 - deadzone));
}

void InputControl::ReadMovement(const engine::TouchInputRig& rig) {
  leftHold = rig.GetButton(names::kLeft);
  rightHold = rig.GetButton(names::kRight);
  forwardHold = rig.GetButton(names::kForward);
  backHold = rig.GetButton(names::kBack);
  moveXButton = ButtonAxis(leftHold, rightHold);
  moveYButton = ButtonAxis(backHold, forwardHold);
  moveInput = DeadZoned({rig.GetAxis(names::kMoveX), rig.GetAxis(names::kMoveY)});
  moveX = std::clamp(moveXButton + moveInput.x, -1.f, 1.f);
  moveY = std::clamp(moveYButton + moveInput.y, -1.f, 1.f);
}

void InputControl::ReadLook(const engine::TouchInputRig& rig) {
  // Dead zone on the raw stick, then the squared response, then the frame factor, so the feel
  // does not change with the frame rate or in bullet time.
  const glm::vec2 stick = DeadZoned({rig.GetAxis(names::kLookX), rig.GetAxis(names::kLookY)});
  lookInput = stick * glm::abs(stick) * engine().time().smoothDeltaTime * 60.f;
  lookX = rig.GetAxisRaw(names::kMouseX) + lookInput.x;
  lookY = rig.GetAxisRaw(names::kMouseY) + lookInput.y;
}

void InputControl::ReadButtons(const engine::TouchInputRig& rig) {
  zoomHold = rig.GetAxisRaw(names::kLeftTrigger) > kTriggerThreshold || rig.GetButton(names::kZoom);
  fireHold = rig.GetAxisRaw(names::kRightTrigger) > kTriggerThreshold || rig.GetButton(names::kFire);
  firePress = rig.GetButtonDown(names::kFire);
  zoomPress = rig.GetButtonDown(names::kZoom);
  reloadPress = rig.GetButtonDown(names::kReload);
  fireModePress = rig.GetButtonDown(names::kFireMode);
  jumpHold = rig.GetButton(names::kJump);
  jumpPress = rig.GetButtonDown(names::kJump);
  crouchHold = rig.GetButton(names::kCrouch);
  proneHold = rig.GetButton(names::kProne);
  sprintHold = rig.GetButton(names::kSprint);
  useHold = rig.GetButton(names::kUse);
  usePress = rig.GetButtonDown(names::kUse);
  usePressUp = rig.GetButtonUp(names::kUse);
  toggleCameraHold = rig.GetButton(names::kToggleCamera);
  toggleCameraDown = rig.GetButtonDown(names::kToggleCamera);
  grenadeHold = rig.GetButton(names::kThrowGrenade);
  dropPress = rig.GetButtonDown(names::kDropWeapon);
  selectNextPress = rig.GetButtonDown(names::kSelectNextWeapon);
  selectGrenPress = rig.GetButtonDown(names::kSelectNextGrenade);
}
