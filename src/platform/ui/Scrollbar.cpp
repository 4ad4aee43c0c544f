/*
 * Keeps a value and a handle size, both clamped to 0..1, and shows them by moving the handle's
 * anchors within its parent. Presses and drags go through SetValue, which notifies on a change;
 * SetValueWithoutNotify lets an owner update the bar without being called back.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace engine {

void Scrollbar::SetValueWithoutNotify(float v) {
  value_ = std::clamp(v, 0.f, 1.f);
  UpdateVisuals();
}

void Scrollbar::SetValue(float v) {
  const float old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged.Fire(value_);
}

void Scrollbar::SetSize(float s) {
  size_ = std::clamp(s, 0.f, 1.f);
  UpdateVisuals();
}

void Scrollbar::OnCreate() {
  Selectable::OnCreate();
  UpdateVisuals();
}

void Scrollbar::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (isInteractable()) SetFromPointer(e.position);
}

void Scrollbar::OnDrag(const PointerEvent& e) {
  if (isInteractable()) SetFromPointer(e.position);
}

// The handle's centre goes under the pointer.
void Scrollbar::SetFromPointer(glm::vec2 position) {
  auto* rt = object().GetComponent<RectTransform>();
  if (!rt) return;
  const UiRect r = rt->worldRect();
  const int axis = direction == ScrollbarDirection::BottomToTop ? 1 : 0;
  const float track = r.size()[axis], handle = track * size_;
  // A handle as long as the track has nowhere to go, and the division below would be by zero.
  if (track - handle <= 0) return;
  // On a track of 200 with size 0.25 the handle is 50 long; a pointer 100 along gives (100 - 25) /
  // 150 = 0.5.
  SetValue((position[axis] - r.min[axis] - handle / 2) / (track - handle));
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.Get();
  if (!handle) return;
  const int axis = direction == ScrollbarDirection::BottomToTop ? 1 : 0;
  // The handle travels over what its size leaves free: value 0.5 and size 0.2 span 0.4..0.6, and
  // value 1 ends exactly at 1.
  const float start = value_ * (1 - size_);
  handle->anchorMin[axis] = start;
  handle->anchorMax[axis] = start + size_;
}

} // namespace engine
