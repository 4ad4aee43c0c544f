#include "platform/kit/LookController.h"

#include "platform/core/Engine.h"
#include "platform/kit/AimController.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "state/GameManager.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Degrees in -180..180.
float Signed(float degrees) { return std::fmod(std::fmod(degrees + 180.f, 360.f) + 360.f, 360.f) - 180.f; }
} // namespace

void LookController::OnCreate() {
  if (SceneObject* parent = object().parent()) {
    body_ = parent;
    player_ = parent->GetComponentInParent<FPSPlayer>();
    input_ = parent->GetComponentInParent<InputControl>();
    aim_ = parent->GetComponentInParent<AimController>();
  }
}

void LookController::OnFirstFrame() {
  ReapplySensitivity();
  inputY = std::clamp(-Signed(transform().localEulerAngles().x), minimumY, maximumY);
  if (body_) inputX = body_->transform.eulerAngles().y;
  transform().SetLocalEulerAngles({-Pitch(), 0, 0});
}

void LookController::ReapplySensitivity() { sensitivity = GameManager::Instance().GetSensitivity(); }

float LookController::Pitch() const { return std::clamp(inputY + climb_.y, minimumY, maximumY); }

void LookController::OnFrame() {
  const float pitchBefore = Pitch();
  float yaw = 0;
  if (input_ && (!player_ || player_->hitPoints >= 1)) {
    const float scale = sensitivity * (aim_ ? aim_->lookSensitivity() : 1.f);
    yaw = input_->lookX * scale;
    inputY = std::clamp(inputY + input_->lookY * scale * (invertVertical ? -1.f : 1.f), minimumY, maximumY);
  }
  const float climbYaw = climb_.x;
  TakeRecoil(engine().time().deltaTime);
  yaw += climb_.x - climbYaw;
  // The body is turned by the change only, so a turn given to it from outside (a respawn facing
  // a new way) stays.
  if (body_) {
    if (yaw != 0) body_->transform.Rotate({0, yaw, 0}, Space::World);
    inputX = body_->transform.eulerAngles().y;
  }
  // Only a changed pitch moves the camera's subtree.
  if (Pitch() != pitchBefore) transform().SetLocalEulerAngles({-Pitch(), 0, 0});
  lookDelta_ = {yaw, Pitch() - pitchBefore};
}

// The climb still to come is taken in at the kick rate; what was taken in returns at the
// recovery rate, so a burst kicks the view up and it settles back where the player aimed.
void LookController::TakeRecoil(float dt) {
  if (dt <= 0) return;
  const glm::vec2 kick = glm::vec2(recoilX, recoilY) * std::clamp(recoilKickRate * dt, 0.f, 1.f);
  recoilX -= kick.x;
  recoilY -= kick.y;
  climb_ += kick;
  climb_ -= climb_ * std::clamp(recoilRecoveryRate * dt, 0.f, 1.f);
}

} // namespace engine
