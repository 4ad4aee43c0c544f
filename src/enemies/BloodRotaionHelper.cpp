#include "enemies/BloodRotaionHelper.h"

#include "platform/core/Engine.h"
#include "platform/kit/CameraRig.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace enemies {

void BloodRotaionHelper::Show() {
  if (engine::RectTransform* marker = rotateAbleImage.Get(); marker && !marker->object().activeSelf())
    marker->object().SetActive(true);
}

void BloodRotaionHelper::SetAngle(float degrees) {
  angle_ = degrees;
  engine::RectTransform* marker = rotateAbleImage.Get();
  if (!marker) return;
  marker->transform().SetLocalEulerAngles({0, 0, degrees});
  const float a = glm::radians(degrees);
  marker->anchoredPosition = ringRadius * glm::vec2(std::cos(a), std::sin(a));
}

void BloodRotaionHelper::BloodRotate(const engine::Transform*, const engine::Transform* targeted) {
  Show();
  if (!targeted) return;
  // The attacker's bearing from the camera: ahead is up, behind is down, whichever side it is on.
  const engine::CameraRig* rig = engine().FindObjectOfType<engine::CameraRig>();
  const engine::Camera* camera = rig ? rig->mainCamera.Get() : nullptr;
  if (camera) {
    const engine::Transform& view = camera->transform();
    const glm::vec3 local = glm::inverse(view.rotation()) * (targeted->position() - view.position());
    if (std::fabs(local.x) > 1e-5f || std::fabs(local.z) > 1e-5f) SetAngle(glm::degrees(std::atan2(local.z, local.x)));
  }
  StopSequence("FadeTo");
  StartSequence("FadeTo", FadeTo(0, stayDuration));
}

void BloodRotaionHelper::BloodRotate(const glm::quat& roationANgle) {
  const glm::vec3 forward = roationANgle * glm::vec3(0, 0, 1);
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  SetAngle(90 - yaw); // a yaw to the right turns the marker clockwise from straight up
  StopSequence("FadeTo");
  StartSequence("FadeTo", FadeTo(0, stayDuration));
}

void BloodRotaionHelper::FadeIn(float timeDealy) {
  Show();
  StopSequence("FadeTo");
  StartSequence("FadeTo", FadeTo(1, timeDealy));
}

void BloodRotaionHelper::FadeOut(float timeDealy) {
  StopSequence("FadeTo");
  StartSequence("FadeTo", FadeTo(0, timeDealy));
}

float BloodRotaionHelper::CalculateAngle180_v3(const glm::vec3& fromDir, const glm::vec3& toDir) {
  const float from = glm::degrees(std::atan2(fromDir.x, fromDir.z));
  const float to = glm::degrees(std::atan2(toDir.x, toDir.z));
  float angle = std::fmod(to - from + 360.f, 360.f);
  if (angle > 180) angle -= 360;
  if (angle <= -180) angle += 360;
  return angle;
}

engine::Sequence BloodRotaionHelper::FadeTo(float aValue, float aTime) {
  const float start = aValue > 0 ? 0.f : 1.f;
  for (float t = 0; t < 1;) {
    if (engine::Image* image = FadeImage.Get()) image->color.a = start + (aValue - start) * t;
    t += aTime > 0 ? engine().time().deltaTime / aTime : 1;
    co_await engine::NextFrame();
  }
  if (engine::RectTransform* marker = rotateAbleImage.Get()) marker->object().SetActive(false);
}

} // namespace enemies
