#pragma once
// Button: fires onClick when a touch goes down and up on it while it is interactable.

#include "platform/core/Hooks.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
  // Subscribe with the component that handles the click (`onClick.Add(owner, fn)`): the handler
  // is dropped when that component is destroyed, while the button may live on.
  Hooks<> onClick;

  // Clicks it as a touch would (nothing when it is not interactable).
  void Press();
  void OnPointerClick(const PointerEvent&) override { Press(); }
};

} // namespace engine
