#include "platform/input/OnScreenButton.h"

#include "platform/input/InputSystem.h"
#include "platform/input/TouchInputRig.h"

namespace engine {

void OnScreenButton::OnPointerDown(const glm::vec2&) {
  if (TouchInputRig* r = rig()) r->SetButton(button, InputSource::Touch, true);
}

void OnScreenButton::OnRelease() {
  // Two controls may feed one name (a fire button on each side): the name stays held while the
  // other one is.
  const InputSystem* input = InputSystem::Of(engine());
  if (input && input->ButtonHeldByAnother(button, *this)) return;
  if (TouchInputRig* r = rig()) r->SetButton(button, InputSource::Touch, false);
}

void OnScreenButton::OnLateFrame() {
  const glm::vec4 a = PixelArea();
  DrawRect(a, {1, 1, 1, held() ? 0.5f : 0.2f});
  DrawLabel({a.x + 6, a.y + a.w - 4}, button);
}

} // namespace engine
