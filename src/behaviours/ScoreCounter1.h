#pragma once
// ScoreCounter1: raises `score` by one per physics step up to targetValue and shows it; CountTo
// restarts a real-time count from the shown score, as its debug buttons "Count to " + 0, 5000
// and 20000 do.

#include "behaviours/CounnterEffect.h"

#include <string>

class ScoreCounter1 : public CounnterEffect {
public:
  float targetValue = 0;

  // What a press of a debug button does: count from the shown score to `value`, without a hook.
  void CountTo(int value);
  // The debug label, "Current score is " + score.
  std::string Label() const { return "Current score is " + std::to_string(score); }

  void OnActivate() override {}
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};
