#pragma once
// Scrollbar: a handle of `size` (0..1 of the track) whose position is `value` (0..1), dragged
// along the track; a scroll view drives it and follows it.

#include "platform/core/Hooks.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

enum class ScrollbarDirection { LeftToRight, BottomToTop };

class Scrollbar : public Selectable {
public:
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  Ref<RectTransform> handleRect;
  Hooks<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v); // clamped; fires onValueChanged on change
  void SetValueWithoutNotify(float v);
  float size() const { return size_; }
  void SetSize(float s); // 0..1 of the track

  int pointerKindsHandled() const override { return kPointerPress | kPointerDrag; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnCreate() override;

private:
  void SetFromPointer(glm::vec2 position);
  void UpdateVisuals();
  float value_ = 0, size_ = 0.2f;
};

} // namespace engine
