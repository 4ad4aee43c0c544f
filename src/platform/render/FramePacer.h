#pragma once
// FramePacer: holds a window to its display's rate when the buffer swap does not wait for the
// display (no vsync: Xvfb, software GL, some drivers), so the game does not draw thousands of
// frames a second on every core. It sleeps out the rest of each frame; it never spins.

#include <chrono>

namespace engine {

class FramePacer {
public:
  using Clock = std::chrono::steady_clock;

  // The display's refresh rate (0 when unknown: 60 is used), and whether the swap was set to
  // wait for it. A swap that says it waits is trusted until frames are seen to come faster.
  FramePacer(int refreshRate, bool vsync);

  // Called right after a frame was presented at `now`: when the next frame may start (`now`
  // or earlier when there is nothing to wait for).
  Clock::time_point NextFrameStart(Clock::time_point now);
  // Sleeps until the next frame may start.
  void WaitAfterPresent();

  int rate() const { return rate_; }
  // True once the pacer does the waiting (from the start without vsync).
  bool pacing() const { return pacing_; }

private:
  // A swap that returns this much faster than the display, this many frames in a row, is not
  // waiting for it.
  static constexpr double kFastShare = 0.75;
  static constexpr int kFastFramesToPace = 30;
  void WatchSwaps(Clock::time_point now);

  int rate_;
  Clock::duration interval_;
  bool pacing_;
  bool started_ = false;
  int fastFrames_ = 0;
  Clock::time_point lastPresent_{}, frameStart_{};
};

} // namespace engine
