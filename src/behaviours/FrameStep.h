#pragma once
// The frame step a motion behaviour uses: scaled game time, or real time when it ignores the time scale.

#include "platform/core/Engine.h"

inline float FrameStep(const engine::Engine& e, bool ignoreTimescale) {
  return ignoreTimescale ? e.time().unscaledDeltaTime : e.time().deltaTime;
}

// A vector with the space its axes are taken in.
struct SpacedVector {
  glm::vec3 value{0};
  engine::Space space = engine::Space::Self;
};
