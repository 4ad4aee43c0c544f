#pragma once
// AutoRotate: turns its object every frame by rotateDegreesPerSecond, from no local rotation.

#include "behaviours/FrameStep.h"

class AutoRotate : public engine::Component {
public:
  SpacedVector rotateDegreesPerSecond;
  bool ignoreTimescale = false;

  void OnFirstFrame() override { transform().SetLocalRotation(glm::quat(1, 0, 0, 0)); }
  void OnFrame() override {
    transform().Rotate(rotateDegreesPerSecond.value * FrameStep(engine(), ignoreTimescale),
                       rotateDegreesPerSecond.space);
  }
};
