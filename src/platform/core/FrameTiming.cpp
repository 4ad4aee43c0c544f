/*
 * Splits a frame's time among kinds of work by charging the span since the last clock read to the
 * kind being left, then publishes the totals as the last frame's.
 */
#include "platform/core/FrameTiming.h"

namespace engine {

void FrameTiming::BeginFrame() {
  running_.fill(Clock::duration::zero());
  turns_.fill(0);
  current_ = FrameWork::Other;
  inFrame_ = true;
  frameStart_ = since_ = Clock::now();
}

void FrameTiming::EndFrame() {
  if (!inFrame_) return;
  const Clock::time_point now = Clock::now();
  running_[static_cast<size_t>(current_)] += now - since_;
  last_ = running_;
  lastTurns_ = turns_;
  lastFrame_ = now - frameStart_;
  inFrame_ = false;
  ++frames_;
}

FrameWork FrameTiming::Switch(FrameWork work) {
  const FrameWork was = current_;
  // Switching to the current kind leaves its span open and counts no turn.
  if (!inFrame_ || work == was) return was;
  const Clock::time_point now = Clock::now();
  running_[static_cast<size_t>(was)] += now - since_;
  since_ = now;
  current_ = work;
  ++turns_[static_cast<size_t>(work)];
  return was;
}

} // namespace engine
