/*
 * Ties a touch control to one pointer and to the engine's input and render systems. Activation
 * registers it so that presses can find it; Press claims the pointer and Lift gives it up. The rig
 * and renderer are looked up on each use, so drawing is skipped when no renderer is there.
 */
#include "platform/input/OnScreenControl.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"

namespace engine {

glm::vec4 OnScreenControl::PixelArea() const {
  const glm::vec2 screen = ScreenSize(engine());
  return {area.x * screen.x, area.y * screen.y, area.z * screen.x, area.w * screen.y};
}

bool OnScreenControl::Contains(const glm::vec2& p) const {
  const glm::vec4 a = PixelArea();
  // The right and top edges are excluded, so two areas side by side never both contain a point.
  return p.x >= a.x && p.y >= a.y && p.x < a.x + a.z && p.y < a.y + a.w;
}

void OnScreenControl::Press(int pointerId, const glm::vec2& pixel) {
  pointer_ = pointerId;
  OnPointerDown(pixel);
}

void OnScreenControl::Lift() {
  if (pointer_ == kNoPointer) return;
  // Cleared first, so pointer() already reads kNoPointer inside OnRelease.
  pointer_ = kNoPointer;
  OnRelease();
}

void OnScreenControl::OnActivate() {
  if (auto* input = InputSystem::Of(engine())) input->Register(*this);
}

void OnScreenControl::OnDeactivate() {
  Lift();
  if (auto* input = InputSystem::Of(engine())) input->Unregister(*this);
}

TouchInputRig* OnScreenControl::rig() const {
  auto* input = InputSystem::Of(engine());
  return input ? &input->rig() : nullptr;
}

void OnScreenControl::DrawRect(const glm::vec4& pixels, const glm::vec4& color) const {
  if (auto* r = RenderSystem::Of(engine())) r->DrawScreenRect(pixels, color);
}

void OnScreenControl::DrawLabel(const glm::vec2& topLeft, std::string_view text) const {
  if (auto* r = RenderSystem::Of(engine())) r->DrawScreenText(topLeft, text, {1, 1, 1, 0.9f});
}

} // namespace engine
