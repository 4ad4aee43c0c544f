/*
 * Spaces frames by sleeping after the present. NextFrameStart does the reckoning and
 * WaitAfterPresent the sleep; while the swap is believed to wait, WatchSwaps counts quick frames
 * and can switch pacing on for good.
 */
#include "platform/render/FramePacer.h"

#include "platform/core/Log.h"

#include <thread>

namespace engine {

namespace {
constexpr int kUnknownRate = 60;
} // namespace

FramePacer::FramePacer(int refreshRate, bool vsync)
    : rate_(refreshRate > 0 ? refreshRate : kUnknownRate),
      interval_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate_))),
      pacing_(!vsync) {}

void FramePacer::WatchSwaps(Clock::time_point now) {
  // At 60 Hz the interval is about 16.7 ms, so gaps under 12.5 ms count; one slower frame restarts
  // the count.
  const bool fast = now - lastPresent_ < std::chrono::duration_cast<Clock::duration>(interval_ * kFastShare);
  fastFrames_ = fast ? fastFrames_ + 1 : 0;
  if (fastFrames_ < kFastFramesToPace) return;
  pacing_ = true;
  log::Info("render: the swap does not wait for the display; holding frames to {} Hz", rate_);
}

FramePacer::Clock::time_point FramePacer::NextFrameStart(Clock::time_point now) {
  if (!started_) {
    started_ = true;
    lastPresent_ = frameStart_ = now;
    return now;
  }
  if (!pacing_) WatchSwaps(now);
  lastPresent_ = now;
  if (!pacing_) return now;
  // Frames start on a steady beat; a frame that ran over starts the beat again from now rather
  // than hurrying the next ones.
  const Clock::time_point beat = frameStart_ + interval_;
  // When pacing has just begun frameStart_ is old, so the beat starts from now.
  frameStart_ = beat > now ? beat : now;
  return frameStart_;
}

void FramePacer::WaitAfterPresent() {
  const Clock::time_point now = Clock::now();
  const Clock::time_point next = NextFrameStart(now);
  if (next > now) std::this_thread::sleep_until(next);
}

} // namespace engine
