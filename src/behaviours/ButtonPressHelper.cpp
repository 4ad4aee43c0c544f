#include "behaviours/ButtonPressHelper.h"

#include "platform/core/SceneObject.h"

void ButtonPressHelper::OnActivate() {
  if (autoConfigure) {
    RVideoButton = object().GetComponent<engine::Button>();
    // One listener for the component's life, however often it is activated.
    if (RVideoButton && !listening_) {
      listening_ = true;
      RVideoButton->onClick.Add(*this, [this] { ButtonClick(RVideoButton.Get()); });
    }
  }
  At(CallEvventOn::OnActivate);
}

void ButtonPressHelper::At(CallEvventOn moment) {
  if (callEventOn == moment) ButtonClick(RVideoButton.Get());
}

// A scheduled call, not a sequence: it must also run when the moment is a deactivation.
void ButtonPressHelper::ButtonClick(engine::Button* interactbutton) {
  engine::Ref<engine::Button> button = interactbutton;
  if (interactbutton) interactbutton->SetInteractable(false);
  Schedule("CallEvent", delayTocallEvent, [this, button] {
    clickEvent.Fire();
    if (button) button->SetInteractable(true);
  });
}
