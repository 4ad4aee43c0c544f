/*
 * Runs the count as a named sequence that moves score towards the target and rewrites the text
 * each frame, with the sound playing from start to finish.
 */
#include "behaviours/CounnterEffect.h"

#include "platform/core/Engine.h"

#include <string>

void CounnterEffect::OnActivate() {
  if (!ScoreCounttext) ScoreCounttext = object().GetComponent<engine::Text>();
  if (!counterSound) counterSound = object().GetComponent<engine::AudioSource>();
  if (counterSound) counterSound->Stop();
}

void CounnterEffect::StartCounnterEffect(int target) {
  // Two counts at once would both write score. The stopped one leaves the value it reached, and
  // the new one goes on from there.
  StopSequence("Count");
  if (counterSound) counterSound->Play();
  StartSequence("Count", Count(target, true));
}

void CounnterEffect::ShowScore() {
  if (engine::Text* text = ScoreCounttext.Get()) text->text = std::to_string(score);
}

engine::Sequence CounnterEffect::Count(int target, bool fireHook) {
  const int from = score;
  // Real time, so a slowed or frozen game still counts its results.
  for (float t = 0; t < duration; t += engine().time().unscaledDeltaTime) {
    // From 0 to 100 over 0.5 seconds, t = 0.25 gives 50. A duration of 0 skips the loop, so
    // nothing is divided by it.
    score = static_cast<int>(static_cast<float>(from) +
                             (static_cast<float>(target) - static_cast<float>(from)) * (t / duration));
    ShowScore();
    co_await engine::NextFrame();
  }
  // The loop ends without showing the full value, so the exact target is set here.
  score = target;
  ShowScore();
  if (counterSound) counterSound->Stop();
  if (fireHook) onCounterComplete.Fire();
}
