#pragma once
// TimerUI_TDM: the level controller's match clock. It runs every frame, paused or not, shows the
// time on its own text widget (red under 30 seconds) and at zero mutes the sound and, once, loses
// the level through `onTimeUp` (wired by the scene to the level controller's LoseLevel).

#include "modes/ModeClock.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

class TimerUI_TDM : public engine::Component {
public:
  static engine::Ref<TimerUI_TDM> instance; // the first one created

  engine::Hooks<> onTimeUp;
  float myTime = 0; // seconds left
  engine::Ref<engine::Text> timertxt;
  bool addd = false; // the time-up has been handled

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

private:
  modes::ModeClock clock_;
};
