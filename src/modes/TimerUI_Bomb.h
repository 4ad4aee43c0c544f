#pragma once
// TimerUI_Bomb: the defuse countdown on the player's bomb pop-up. It runs only while the pop-up is
// up and the game is not stopped, so walking away freezes it where it stands; at zero the sound
// goes and the player counts as dead, which fails the mission.

#include "modes/ModeClock.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

class TimerUI_Bomb : public engine::Component {
public:
  static engine::Ref<TimerUI_Bomb> instance; // the first one created

  float myTime = 0; // seconds left
  engine::Ref<engine::Text> timertxt;
  bool addd = false; // the time-out has been handled

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

private:
  modes::ModeClock clock_;
};
