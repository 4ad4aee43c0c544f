/*
 * Steps the countdown each frame and fires onTimeUp on its single time-out.
 */
#include "modes/TimerUI_TDM.h"

engine::Ref<TimerUI_TDM> TimerUI_TDM::instance;

TimerUI_TDM::TimerUI_TDM() : ModeCountdown(150) {}

void TimerUI_TDM::OnCreate() {
  if (!instance) instance = this;
}

void TimerUI_TDM::OnFrame() {
  if (StepClock()) onTimeUp.Fire();
}
