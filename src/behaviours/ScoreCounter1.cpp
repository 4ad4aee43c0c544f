/*
 * Moves the score from physics steps, while CountTo replaces any running "Count" sequence with a
 * new one.
 */
#include "behaviours/ScoreCounter1.h"

void ScoreCounter1::OnFirstFrame() {
  if (counterSound) counterSound->Stop();
}

void ScoreCounter1::OnPhysicsStep() {
  if (static_cast<float>(score) < targetValue)
    score += 1;
  else
    score = static_cast<int>(targetValue);
  ShowScore();
}

void ScoreCounter1::CountTo(int value) {
  StopSequence("Count");
  StartSequence("Count", Count(value, false));
}
