#pragma once
// Slider: a value between minValue and maxValue set by touching or dragging along it; its fill
// and handle rectangles follow the value.

#include "platform/core/Hooks.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;   // stretched from the start to the value
  Ref<RectTransform> handleRect; // placed at the value
  Hooks<float> onValueChanged;

  float value() const { return value_; }
  // Sets the value (clamped, rounded when wholeNumbers), firing onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as 0..1 of the range.
  float normalizedValue() const;

  int pointerKindsHandled() const override { return kPointerPress | kPointerDrag; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnCreate() override;

private:
  float Clean(float v) const;
  void SetFromPointer(glm::vec2 position);
  void UpdateVisuals();
  float value_ = 0;
};

} // namespace engine
