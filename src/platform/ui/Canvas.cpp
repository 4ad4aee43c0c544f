#include "platform/ui/Canvas.h"

#include "platform/core/Component.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFor(glm::vec2 screen) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-4f);
  const glm::vec2 ratio = glm::max(screen, glm::vec2(1)) / glm::max(referenceResolution, glm::vec2(1));
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(ratio.x, ratio.y);
  // Halfway between width and height means the geometric mean, so a screen twice as wide and
  // half as tall as the reference keeps a scale of one.
  const float t = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  return std::exp2(std::lerp(std::log2(ratio.x), std::log2(ratio.y), t));
}

float Canvas::scale() const { return ScaleFor(UiSystem::ScreenRect(engine()).size()); }

void Canvas::OnActivate() {
  if (auto* ui = UiSystem::Of(engine())) ui->AddCanvas(*this);
}

void Canvas::OnDeactivate() {
  if (auto* ui = UiSystem::Of(engine())) ui->RemoveCanvas(*this);
}

} // namespace engine
