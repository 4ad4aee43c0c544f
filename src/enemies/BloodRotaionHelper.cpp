/*
 * Turns a UI marker around a ring to show where a hit came from, and fades an image along with it.
 * Both BloodRotate overloads work out an angle, pass it to SetAngle and restart the fade through
 * the shared handle fade_. A fade that runs to its end deactivates the marker, and Show activates
 * it again.
 */
#include "enemies/BloodRotaionHelper.h"

#include "platform/core/Engine.h"
#include "platform/kit/CameraRig.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace enemies {

// Stopping the running fade also keeps it from reaching its last step, which would hide the marker
// during the new one.
void BloodRotaionHelper::RestartFade(float aValue, float aTime) {
  // Stopped by its handle: a stop by name walks a copy of the component's sequences.
  if (IsSequenceRunning(fade_)) StopSequence(fade_);
  fade_ = StartSequence("FadeTo", FadeTo(aValue, aTime));
}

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
  // Zero degrees is the ring's right side and 90 its top: at 90 the offset is (0, ringRadius).
  marker->anchoredPosition = ringRadius * glm::vec2(std::cos(a), std::sin(a));
}

void BloodRotaionHelper::BloodRotate(const engine::Transform*, const engine::Transform* targeted) {
  Show();
  if (!targeted) return;
  // The attacker's bearing from the view's heading (its pitch and a jolt's roll aside): ahead is
  // up, behind is down, whichever side it is on.
  const engine::CameraRig* rig = engine::CameraRig::Find(engine());
  const engine::Camera* camera = rig ? rig->mainCamera.Get() : nullptr;
  if (camera) {
    const engine::Transform& view = camera->transform();
    const glm::vec3 to = targeted->position() - view.position();
    // The tiny upward term keeps normalize from dividing by zero when the view points straight up
    // or down.
    const glm::vec3 ahead = glm::normalize(glm::vec3(view.forward().x, 0, view.forward().z) + glm::vec3(0, 1e-6f, 0));
    const glm::vec3 right{ahead.z, 0, -ahead.x};
    const float x = glm::dot(to, right), z = glm::dot(to, ahead);
    // A target straight ahead (x 0, z 5) gives 90, one to the right (x 5, z 0) gives 0. With no
    // horizontal offset the last angle stays.
    if (std::fabs(x) > 1e-5f || std::fabs(z) > 1e-5f) SetAngle(glm::degrees(std::atan2(z, x)));
  }
  RestartFade(0, stayDuration);
}

void BloodRotaionHelper::BloodRotate(const glm::quat& roationANgle) {
  const glm::vec3 forward = roationANgle * glm::vec3(0, 0, 1);
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  SetAngle(90 - yaw); // a yaw to the right turns the marker clockwise from straight up
  RestartFade(0, stayDuration);
}

void BloodRotaionHelper::FadeIn(float timeDealy) {
  Show();
  RestartFade(1, timeDealy);
}

void BloodRotaionHelper::FadeOut(float timeDealy) { RestartFade(0, timeDealy); }

float BloodRotaionHelper::CalculateAngle180_v3(const glm::vec3& fromDir, const glm::vec3& toDir) {
  const float from = glm::degrees(std::atan2(fromDir.x, fromDir.z));
  const float to = glm::degrees(std::atan2(toDir.x, toDir.z));
  // Adding 360 keeps the remainder from going negative: from 170 to -170 is -340, which becomes
  // 20.
  float angle = std::fmod(to - from + 360.f, 360.f);
  if (angle > 180) angle -= 360;
  if (angle <= -180) angle += 360;
  return angle;
}

engine::Sequence BloodRotaionHelper::FadeTo(float aValue, float aTime) {
  // The fade starts from the opposite end, whatever the current alpha: to 0 over 2 s, it stands at
  // 0.75 after 0.5 s.
  const float start = aValue > 0 ? 0.f : 1.f;
  for (float t = 0; t < 1;) {
    if (engine::Image* image = FadeImage.Get()) image->color.a = start + (aValue - start) * t;
    t += aTime > 0 ? engine().time().deltaTime / aTime : 1;
    co_await engine::NextFrame();
  }
  if (engine::RectTransform* marker = rotateAbleImage.Get()) marker->object().SetActive(false);
}

} // namespace enemies
