#include "player/InputControl.h"

#include "audio/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/DamageReceivers.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/FPSPlayer.h"
#include "player/WeaponBehavior.h"
#include "state/GameManager.h"

#include <algorithm>

namespace names = engine::input;

namespace {
// -1, 0 or 1 from a pair of opposite buttons; both or neither held reads 0.
float ButtonAxis(bool negative, bool positive) { return negative == positive ? 0.f : (positive ? 1.f : -1.f); }
constexpr float kTriggerThreshold = 0.1f;
constexpr int kEnemyLayer = 13;

// The damage a person on or above `o` takes: its own, or that of the body part's owner.
const engine::CharacterDamageReceiver* DamageOf(const engine::SceneObject& o) {
  for (const engine::SceneObject* at = &o; at; at = at->parent()) {
    if (const auto* part = at->GetComponent<engine::BodyPartCollider>(); part && part->enemy()) return part->enemy();
    for (const auto& c : at->components())
      if (const auto* receiver = dynamic_cast<const engine::CharacterDamageReceiver*>(c.get())) return receiver;
  }
  return nullptr;
}

// An enemy's body part: on the enemies' layer, or tagged as flesh or a head; a team mate's is not.
bool IsEnemy(const engine::SceneObject& o) {
  if (o.layer() != kEnemyLayer && !o.CompareTag("Flesh") && !o.CompareTag("HeadShot")) return false;
  const engine::CharacterDamageReceiver* damage = DamageOf(o);
  return !damage || !damage->teamMate();
}
} // namespace

void InputControl::OnFirstFrame() {
  FPSPlayerComponent = object().GetComponent<FPSPlayer>();
  autoFire = GameManager::Instance().GetAutoFire() > 0;
  // Twice: the setting stays as read, and the store, the level's flag and the button show it.
  AutoFireOnOff();
  AutoFireOnOff();
}

void InputControl::AutoFireOnOff() {
  GameManager& game = GameManager::Instance();
  autoFire = !autoFire;
  game.SetAutoFire(autoFire ? 1 : 0);
  UpdateUi(game.GetAutoFire() > 0);
  game.autoFire = autoFire;
  SoundManager::instance().PlayButtonSound(false);
}

void InputControl::UpdateUi(bool autofireTrue) {
  if (autoFireButton) autoFireButton->sprite = autoFireOnOff[autofireTrue ? 0 : 1];
}

float InputControl::AccelerateInput(float input) const {
  return input * std::abs(input) * engine().time().smoothDeltaTime * 60.f;
}

bool InputControl::Alive() const {
  // One threshold for dead everywhere: below 1 hit point.
  return FPSPlayerComponent && !FPSPlayerComponent->restarting && FPSPlayerComponent->hitPoints >= 1;
}

void InputControl::OnFrame() {
  const engine::InputSystem* input = engine::InputSystem::Of(engine());
  rig_ = input ? &input->rig() : nullptr;
  if (rig_ && rig_->GetButtonDown(names::kBackKey)) onBackKey.Fire();
  if (!rig_ || !Alive()) {
    fireHold = false;
    return;
  }
  ReadMovement(*rig_);
  ReadLook(*rig_);
  zoomHold = rig_->GetAxisRaw(names::kLeftTrigger) > kTriggerThreshold || rig_->GetButton(names::kZoom);
  ReadFire();
  ReadButtons(*rig_);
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
  lookInput = {AccelerateInput(stick.x), AccelerateInput(stick.y)};
  lookX = rig.GetAxisRaw(names::kMouseX) + lookInput.x;
  lookY = rig.GetAxisRaw(names::kMouseY) + lookInput.y;
}

void InputControl::FireHold_Press() {
  if (!rig_) return;
  fireHold = rig_->GetAxisRaw(names::kRightTrigger) > kTriggerThreshold || rig_->GetButton(names::kFire);
  firePress = rig_->GetButtonDown(names::kFire);
}

void InputControl::ReadFire() {
  enemyDetected = RestsOnEnemy();
  if (enemyDetected && autoFire)
    fireHold = firePress = true; // as if the trigger were held
  else
    FireHold_Press();
  // A stopped game (paused, or its result showing) takes no shot, by hand or by itself.
  if (GameManager::Instance().GameStoped) fireHold = firePress = false;
}

// The held weapon's line of sight, from the camera rig, on an enemy's body.
bool InputControl::RestsOnEnemy() {
  const auto* world = engine().GetSystem<engine::PhysicsWorld>();
  const engine::CameraRig* cameraRig = FPSPlayerComponent->CameraControlComponent.Get();
  const engine::WeaponInventory* weapons = FPSPlayerComponent->PlayerWeaponsComponent.Get();
  const WeaponBehavior* held = weapons ? weapons->CurrentWeaponBehaviorComponent.Get() : nullptr;
  if (!world || !cameraRig || !held) return false;
  if (!world->Raycast(cameraRig->transform().position(), held->weaponLookDirection, hit, rayLength, bulletMask))
    return false;
  return hit.object && IsEnemy(*hit.object);
}

void InputControl::ReadButtons(const engine::TouchInputRig& rig) {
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
