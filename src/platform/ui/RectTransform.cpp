/*
 * Turns anchors, pivot and offsets into screen rectangles by recursing up to the canvas, which is
 * the screen itself, and resolving each child in its parent's result. The scale is looked up once
 * and passed along; it multiplies only offsets and sizes, since anchors are fractions of an
 * already scaled parent.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void RectTransform::Stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
  anchorMin = glm::vec2(0);
  anchorMax = glm::vec2(1);
  pivot = glm::vec2(0.5f);
  // With horizontal insets 10 and 30 in a parent 100 wide at scale 1, the width is 60 and the
  // centre 40, so it spans 10 to 70.
  sizeDelta = -(insetMin + insetMax);
  anchoredPosition = (insetMin - insetMax) * 0.5f;
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivotAt) {
  anchorMin = anchorMax = anchor;
  pivot = pivotAt;
  anchoredPosition = position;
  sizeDelta = size;
}

UiRect RectTransform::ComputeIn(const UiRect& parent, float canvasScale) const {
  const glm::vec2 span = parent.size();
  const glm::vec2 aMin = parent.min + anchorMin * span;
  const glm::vec2 aMax = parent.min + anchorMax * span;
  const glm::vec2 size = (aMax - aMin) + sizeDelta * canvasScale;
  const glm::vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition * canvasScale;
  const glm::vec2 scale(transform().localScale());
  // Local scale grows the rectangle about its pivot: size 100, pivot 0.25 and scale 2 reach 50
  // before it and 150 after.
  return {pivotAt - size * pivot * scale, pivotAt + size * (1.f - pivot) * scale};
}

RectTransform* RectTransform::parentRect() const {
  if (object().GetComponent<Canvas>()) return nullptr;
  SceneObject* p = object().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

float RectTransform::canvasScale() const {
  for (SceneObject* o = &object(); o; o = o->parent())
    if (const Canvas* canvas = o->GetComponent<Canvas>()) return canvas->scale();
  return 1;
}

UiRect RectTransform::worldRect() const { return WorldRectAt(canvasScale()); }

UiRect RectTransform::WorldRectAt(float scale) const {
  if (object().GetComponent<Canvas>()) return UiSystem::ScreenRect(engine());
  const RectTransform* parent = parentRect();
  // Without a RectTransform on the direct parent, the rectangle resolves against the whole screen.
  return ComputeIn(parent ? parent->WorldRectAt(scale) : UiSystem::ScreenRect(engine()), scale);
}

} // namespace engine
