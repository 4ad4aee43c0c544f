#pragma once
// TimerUI_Bomb: the defuse countdown on the player's bomb pop-up, 10 seconds. It runs only while the
// pop-up is up and the game is not stopped, so walking away freezes it where it stands; at zero the
// sound goes and the player counts as dead, which fails the mission.

#include "modes/ModeCountdown.h"

class TimerUI_Bomb : public ModeCountdown {
public:
  static engine::Ref<TimerUI_Bomb> instance; // the first one created

  TimerUI_Bomb();
  void OnCreate() override;
  void OnFrame() override;
};
