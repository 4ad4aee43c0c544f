#pragma once
// CounnterEffect: counts a shown number up (or down) to a target over `duration` seconds of real
// time, with a counting sound, then fires onCounterComplete. The result panels use it.

#include "platform/audio/AudioSource.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class CounnterEffect : public engine::Component {
public:
  float duration = 0.5f;
  int score = 0;
  engine::Ref<engine::Text> ScoreCounttext;      // its own text when none is set
  engine::Ref<engine::AudioSource> counterSound; // its own source when none is set
  engine::Hooks<> onCounterComplete;

  // Restarts the count from the shown score to `target`.
  void StartCounnterEffect(int target);

  void OnActivate() override;

protected:
  // The count itself; `fireHook` is false for counts that end silently.
  engine::Sequence Count(int target, bool fireHook);
  void ShowScore();
};
