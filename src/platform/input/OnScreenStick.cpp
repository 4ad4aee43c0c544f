/*
 * Turns the pointer's place in the area into two axis values and draws the knob where they put it.
 * A press counts as a move, and a release writes zeros.
 */
#include "platform/input/OnScreenStick.h"

#include "platform/input/TouchInputRig.h"

namespace engine {

void OnScreenStick::OnPointerMove(const glm::vec2& pixel) {
  const glm::vec4 a = PixelArea();
  const glm::vec2 centre(a.x + a.z * 0.5f, a.y + a.w * 0.5f);
  const float radius = std::max(std::min(a.z, a.w) * 0.5f, 1.f);
  value_ = (pixel - centre) / radius;
  // Only the length is cut, not the direction: in a 200x100 area the radius is 50, so 100 pixels
  // right gives (2, 0), then (1, 0).
  if (const float len = glm::length(value_); len > 1) value_ /= len;
  Write();
}

void OnScreenStick::OnRelease() {
  value_ = glm::vec2(0);
  Write();
}

void OnScreenStick::Write() {
  if (TouchInputRig* r = rig()) {
    r->SetAxis(xAxis, InputSource::Touch, value_.x);
    r->SetAxis(yAxis, InputSource::Touch, value_.y);
  }
}

void OnScreenStick::OnLateFrame() {
  const glm::vec4 a = PixelArea();
  const float knob = std::min(a.z, a.w) * 0.35f;
  const glm::vec2 centre = glm::vec2(a.x + a.z * 0.5f, a.y + a.w * 0.5f) + value_ * std::min(a.z, a.w) * 0.5f;
  DrawRect(a, {1, 1, 1, 0.12f});
  DrawRect({centre.x - knob * 0.5f, centre.y - knob * 0.5f, knob, knob},
           {1, 1, 1, pointer() == kNoPointer ? 0.3f : 0.6f});
}

} // namespace engine
