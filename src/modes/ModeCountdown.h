#pragma once
// ModeCountdown: what the two mode countdowns on the HUD share (TimerUI_Bomb, TimerUI_TDM): the time
// left, set before the first frame; the text it shows on, red under 30 seconds on the widget of its
// own object; at zero "00 : 00" and the sound muted, and the time-out handled once.

#include "modes/ModeClock.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

class ModeCountdown : public engine::Component {
public:
  float myTime = 0; // seconds left
  engine::Ref<engine::Text> timertxt;
  bool addd = false; // the time-out has been handled

  void OnFirstFrame() override;

protected:
  explicit ModeCountdown(float startSeconds) : startSeconds_(startSeconds) {}
  // One frame of the clock; true on the one frame the time-out is to be handled.
  bool StepClock();

private:
  float startSeconds_;
  modes::ModeClock clock_;
};
