/*
 * Both ways in, the button's own click and ButtonClick, change the usability at once and then let
 * SetLater apply enabelButton after the delay.
 */
#include "behaviours/ButtonAutoEnableDisable.h"

#include "platform/core/SceneObject.h"

void ButtonAutoEnableDisable::OnActivate() {
  if (!autoConfigure) return;
  RVideoButton = object().GetComponent<engine::Button>();
  // Later activations must not add a second listener.
  if (!RVideoButton || listening_) return;
  listening_ = true;
  RVideoButton->onClick.Add(*this, [this] {
    RVideoButton->SetInteractable(enabelButton);
    SetLater(RVideoButton.Get());
  });
}

void ButtonAutoEnableDisable::ButtonClick(engine::Button* interactbutton) {
  if (!interactbutton) return;
  interactbutton->SetInteractable(false);
  SetLater(interactbutton);
}

void ButtonAutoEnableDisable::SetLater(engine::Button* button) {
  // Held as a Ref, so a button destroyed during the wait is skipped.
  engine::Ref<engine::Button> target = button;
  Schedule("SetUsable", delayToEnabelDisable, [this, target] {
    if (target) target->SetInteractable(enabelButton);
  });
}
