/*
 * Stores an on/off state, mirrors it in the graphic's enabled flag, and notifies listeners only
 * when SetIsOn changes it.
 */
#include "platform/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (Graphic* g = graphic.Get()) g->SetEnabled(on);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Fire(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (isInteractable()) SetIsOn(!isOn_);
}

} // namespace engine
