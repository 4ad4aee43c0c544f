#pragma once
// Toggle: a switch that flips on click and shows its graphic while on.

#include "platform/core/Hooks.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
  Ref<Graphic> graphic; // the check mark, enabled while on
  Hooks<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state, firing onValueChanged when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(const PointerEvent&) override;

private:
  bool isOn_ = true;
};

} // namespace engine
