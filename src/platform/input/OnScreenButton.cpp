#include "platform/input/OnScreenButton.h"

#include "platform/input/TouchInputRig.h"

namespace engine {

void OnScreenButton::OnPointerDown(const glm::vec2&) {
  if (TouchInputRig* r = rig()) r->SetButton(button, InputSource::Touch, true);
}

void OnScreenButton::OnRelease() {
  if (TouchInputRig* r = rig()) r->SetButton(button, InputSource::Touch, false);
}

void OnScreenButton::OnLateFrame() {
  const glm::vec4 a = PixelArea();
  DrawRect(a, {1, 1, 1, held() ? 0.5f : 0.2f});
  DrawLabel({a.x + 6, a.y + a.w - 4}, button);
}

} // namespace engine
