#pragma once
// Buffers one animator update works in, shared by every animator so that instances stay small.
// They grow to the largest controller once and are reused, so a warm frame allocates nothing.

#include "platform/anim/Animator.h"

#include <cstdint>
#include <vector>

namespace engine {

struct AnimationScratch {
  std::vector<ChannelValue> pose;               // composed offsets per channel
  std::vector<ChannelValue> source, dest;       // one layer's two states
  std::vector<uint32_t> sourceMarks, destMarks; // a channel was sampled when its mark is `mark`
  std::vector<ChannelValue> layerValue;         // one layer's blended values
  std::vector<uint8_t> layerTouched;
  std::vector<AnimationEvent> events;
  uint32_t mark = 0;

  void Fit(size_t channels) {
    if (pose.size() >= channels) return;
    for (auto* v : {&pose, &source, &dest, &layerValue}) v->resize(channels);
    sourceMarks.resize(channels, 0);
    destMarks.resize(channels, 0);
    layerTouched.resize(channels, 0);
  }
  uint32_t NextMark() {
    if (++mark == 0) { // wrapped: old marks could match again
      std::fill(sourceMarks.begin(), sourceMarks.end(), 0u);
      std::fill(destMarks.begin(), destMarks.end(), 0u);
      mark = 1;
    }
    return mark;
  }
};

} // namespace engine
