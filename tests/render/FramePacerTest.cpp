// Holding a window to its display's rate when the swap does not wait for it.
#include "platform/render/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using engine::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Presents after `work` of drawing each frame, sleeping when the pacer says so; returns when each
// frame started, counted from the first present.
std::vector<microseconds> Present(FramePacer& pacer, int frames, microseconds work) {
  std::vector<microseconds> starts;
  const Clock::time_point origin{};
  Clock::time_point now = origin;
  for (int i = 0; i < frames; ++i) {
    now = std::max(now, pacer.NextFrameStart(now));
    starts.push_back(std::chrono::duration_cast<microseconds>(now - origin));
    now += work;
  }
  return starts;
}

TEST(FramePacer, WithoutVsyncFramesStartOnTheDisplaysBeat) {
  FramePacer pacer(50, false);
  EXPECT_TRUE(pacer.pacing());
  const auto starts = Present(pacer, 5, milliseconds(3));
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], milliseconds(20)) << "frame " << i;
}

TEST(FramePacer, AFrameThatRunsOverIsNotMadeUpByHurryingTheNext) {
  FramePacer pacer(50, false);
  Clock::time_point now{};
  pacer.NextFrameStart(now);
  now += milliseconds(35); // a slow frame: the next starts at once
  EXPECT_EQ(pacer.NextFrameStart(now), now);
  const Clock::time_point slowEnd = now;
  now += milliseconds(2);
  EXPECT_EQ(pacer.NextFrameStart(now), slowEnd + milliseconds(20)) << "the beat restarts from the late frame";
}

TEST(FramePacer, AnUnknownRateIsHeldToSixty) {
  FramePacer pacer(0, false);
  EXPECT_EQ(pacer.rate(), 60);
  const auto starts = Present(pacer, 3, microseconds(100));
  EXPECT_NEAR(static_cast<double>((starts[2] - starts[1]).count()), 1e6 / 60, 1.0);
}

TEST(FramePacer, ASwapThatWaitsForTheDisplayIsLeftToDoIt) {
  FramePacer pacer(60, true);
  const auto starts = Present(pacer, 200, microseconds(16'667)); // the swap returns on the display's beat
  EXPECT_FALSE(pacer.pacing());
  EXPECT_EQ(starts.back(), microseconds(16'667) * 199) << "never held back";
}

TEST(FramePacer, ASwapThatClaimsVsyncButReturnsAtOnceIsHeldAfterAShortWatch) {
  FramePacer pacer(60, true);
  const auto starts = Present(pacer, 100, milliseconds(2));
  EXPECT_TRUE(pacer.pacing());
  EXPECT_EQ(starts[10] - starts[9], milliseconds(2)) << "trusted at first";
  EXPECT_NEAR(static_cast<double>((starts[99] - starts[98]).count()), 1e6 / 60, 1.0);
}

} // namespace
