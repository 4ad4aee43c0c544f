/*
 * Turns a pointer position along the widget into a value between minValue and maxValue, and the
 * value back into anchors for the fill and the handle. Pointer input ends in SetValue, which
 * notifies on a change; Clean limits each value before it is stored.
 */
#include "platform/ui/Slider.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
} // namespace

float Slider::Clean(float v) const {
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clean(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged.Fire(value_);
}

float Slider::normalizedValue() const {
  // An empty range yields 0 instead of dividing by zero. A range running down works too: from 10
  // to 0, the value 2.5 gives -7.5 / -10 = 0.75.
  return maxValue == minValue ? 0.f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::OnCreate() {
  Selectable::OnCreate();
  // The range fields are public and can be set without touching value_, so the starting value is
  // fitted to them here.
  value_ = Clean(value_);
  UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (isInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
  if (isInteractable()) SetFromPointer(e.position);
}

void Slider::SetFromPointer(glm::vec2 position) {
  auto* rt = object().GetComponent<RectTransform>();
  if (!rt) return;
  const UiRect r = rt->worldRect();
  const int axis = Vertical(direction) ? 1 : 0;
  const float span = r.size()[axis];
  if (span <= 0) return;
  float t = std::clamp((position[axis] - r.min[axis]) / span, 0.f, 1.f);
  // Positions are measured from the left or bottom, so reversed directions count from the other
  // end.
  if (Reversed(direction)) t = 1 - t;
  SetValue(minValue + t * (maxValue - minValue));
}

void Slider::UpdateVisuals() {
  const int axis = Vertical(direction) ? 1 : 0;
  const float t = Reversed(direction) ? 1 - normalizedValue() : normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    // Reversed sliders fill from the far end: TopToBottom at a normalized value of 0.25 has t =
    // 0.75, so the fill spans 0.75..1 and the handle sits at 0.75.
    fill->anchorMin[axis] = Reversed(direction) ? t : 0;
    fill->anchorMax[axis] = Reversed(direction) ? 1 : t;
  }
  if (RectTransform* handle = handleRect.Get()) handle->anchorMin[axis] = handle->anchorMax[axis] = t;
}

} // namespace engine
