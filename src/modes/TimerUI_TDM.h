#pragma once
// TimerUI_TDM: the level controller's match clock, 150 seconds. It runs every frame, paused or not,
// and at zero mutes the sound and, once, loses the level through `onTimeUp` (wired by the scene to
// the level controller's LoseLevel).

#include "modes/ModeCountdown.h"
#include "platform/core/Hooks.h"

class TimerUI_TDM : public ModeCountdown {
public:
  static engine::Ref<TimerUI_TDM> instance; // the first one created

  engine::Hooks<> onTimeUp;

  TimerUI_TDM();
  void OnCreate() override;
  void OnFrame() override;
};
