#pragma once
// ButtonAutoEnableDisable: on a click sets the button's usability to enabelButton at once and
// again delayToEnabelDisable seconds later.

#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class ButtonAutoEnableDisable : public engine::Component {
public:
  bool autoConfigure = true;
  bool enabelButton = true;
  float delayToEnabelDisable = 2;
  engine::Ref<engine::Button> RVideoButton;

  // Makes the given button unusable at once and sets it to enabelButton after the delay.
  void ButtonClick(engine::Button* interactbutton);

  void OnActivate() override;

private:
  void SetLater(engine::Button* button);
  bool listening_ = false;
};
