#pragma once
// FramePacing: how fast a windowed run may draw, as the player's settings ask. The app adds it
// and honours it in its frame loop (a fixed-step or replayed run ignores the cap); the renderer
// may read `renderScale` once it can draw below the window's resolution.
//
//   if (auto* pacing = engine::FramePacing::Of(engine)) pacing->maxFramesPerSecond = 30;

#include "platform/core/Engine.h"
#include "platform/core/System.h"

namespace engine {

class FramePacing : public System {
public:
  int maxFramesPerSecond = 0; // 0: as fast as the display allows
  float renderScale = 1;      // fraction of the window's resolution to draw at

  static FramePacing* Of(const Engine& engine) { return engine.GetSystem<FramePacing>(); }
  // The shortest frame the cap allows, in seconds (0 without a cap).
  double minimumFrameSeconds() const { return maxFramesPerSecond > 0 ? 1.0 / maxFramesPerSecond : 0.0; }
};

} // namespace engine
