#pragma once
// ButtonPressHelper: at its moment and on every click, makes the button unusable, fires
// clickEvent after delayTocallEvent seconds and makes the button usable again.

#include "behaviours/BehaviourTypes.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class ButtonPressHelper : public engine::Component {
public:
  CallEvventOn callEventOn = CallEvventOn::OnFirstFrame;
  bool autoConfigure = true;
  float delayTocallEvent = 2;
  engine::Ref<engine::Button> RVideoButton;
  engine::Hooks<> clickEvent;

  // Does the same for another button.
  void ButtonClick(engine::Button* interactbutton);

  void OnCreate() override { At(CallEvventOn::OnCreate); }
  void OnFirstFrame() override { At(CallEvventOn::OnFirstFrame); }
  void OnActivate() override;
  void OnDeactivate() override { At(CallEvventOn::OnDeactivate); }

private:
  void At(CallEvventOn moment);
  bool listening_ = false;
};
