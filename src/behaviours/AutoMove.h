#pragma once
// AutoMove: moves its object every frame by moveUnitsPerSecond along its own or the world's axes.

#include "behaviours/FrameStep.h"

class AutoMove : public engine::Component {
public:
  SpacedVector moveUnitsPerSecond;
  bool ignoreTimescale = false;

  void OnFrame() override {
    transform().Translate(moveUnitsPerSecond.value * FrameStep(engine(), ignoreTimescale), moveUnitsPerSecond.space);
  }
};
