#pragma once
// Selectable: the base of every control a touch can use (Button, Toggle, Slider, Scrollbar).
// A control that is not interactable, or not active and enabled, ignores touches; its target
// graphic is tinted by state.

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

class Selectable : public PointerHandler {
public:
  Ref<Graphic> targetGraphic; // its own object's graphic when none is set
  glm::vec4 normalColor{1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Interactable, and active and enabled in the scene.
  bool isInteractable() const { return interactable_ && isActiveAndEnabled(); }
  bool pressed() const { return pressed_; }

  int pointerKindsHandled() const override { return kPointerPress; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnCreate() override;
  void OnDeactivate() override;

protected:
  void RefreshTint();

private:
  bool interactable_ = true;
  bool pressed_ = false;
};

} // namespace engine
