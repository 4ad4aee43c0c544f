/*
 * Tracks whether a control is pressed and interactable, and writes the matching colour to its
 * target graphic at each of these changes.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/SceneObject.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  // A press in progress is dropped here, so enabling the control again does not show it as
  // pressed.
  if (!interactable) pressed_ = false;
  RefreshTint();
}

void Selectable::OnCreate() {
  if (!targetGraphic) targetGraphic = object().GetComponent<Graphic>();
  RefreshTint();
}

void Selectable::OnPointerDown(const PointerEvent&) {
  pressed_ = isInteractable();
  RefreshTint();
}

void Selectable::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  RefreshTint();
}

void Selectable::OnDeactivate() { pressed_ = false; }

void Selectable::RefreshTint() {
  if (Graphic* g = targetGraphic.Get())
    g->tint = !interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor;
}

} // namespace engine
