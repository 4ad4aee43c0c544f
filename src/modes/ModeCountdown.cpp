/*
 * Steps a shared clock and lets addd turn its lasting time-up into a single true.
 */
#include "modes/ModeCountdown.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"

void ModeCountdown::OnFirstFrame() {
  myTime = startSeconds_;
  addd = false;
}

bool ModeCountdown::StepClock() {
  if (!clock_.Step(myTime, engine().time().deltaTime, timertxt.Get(), object().GetComponent<engine::Text>()))
    return false;
  // Repeats on each frame after zero, since it precedes the latch.
  engine::AudioListener::SetVolume(0);
  if (addd) return false;
  addd = true;
  return true;
}
