#pragma once
// The engine's clocks. Scaled game time follows `timeScale` (0 freezes it); real time does not.

#include <cstdint>

namespace engine {

struct Time {
  float deltaTime = 0;         // scaled seconds of this frame
  float unscaledDeltaTime = 0; // real seconds of this frame
  float smoothDeltaTime = 0;   // scaled, smoothed over recent frames
  float timeScale = 1;         // 0 freezes game time, physics steps, waits and scheduled calls
  double time = 0;             // scaled seconds since start
  double realtimeSinceStartup = 0;
  double timeSinceLevelLoad = 0;      // scaled seconds since the active scene took over
  float fixedDeltaTime = 0.02f;       // scaled seconds of one physics step
  float maximumDeltaTime = 1.f / 3.f; // a longer frame is cut to this, so a stall cannot run away
  uint64_t frameCount = 0;
  bool inPhysicsStep = false; // true while physics-step callbacks run (deltaTime then reads the step)
};

} // namespace engine
