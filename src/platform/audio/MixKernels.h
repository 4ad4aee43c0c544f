#pragma once
// The mixer's inner loops: reading a clip at the mix rate and adding frames into the stereo bus
// under a gain ramp. Each is one pass over plain arrays with no branch on a sample, so the
// compiler vectorises what the target allows; everything a voice decides is decided before.

#include <cstdint>

namespace engine::mix {

// Gains at the first frame and their change per frame.
struct Ramp {
  float left, right;
  float stepLeft, stepRight;

  // The ramp `frames` frames later.
  Ramp After(int frames) const {
    const float n = static_cast<float>(frames);
    return {left + n * stepLeft, right + n * stepRight, stepLeft, stepRight};
  }
};

// Adds `frames` mono frames of `src` into interleaved stereo `out`, panned by the ramp.
void AddMono(const float* src, float* out, int frames, const Ramp& ramp);
// The same for interleaved stereo frames: each side takes its own channel.
void AddStereo(const float* src, float* out, int frames, const Ramp& ramp);

// How many frames from `pos`, stepping by `step`, stay below `limit` (INT_MAX when step holds still).
int FramesBefore(double pos, double limit, double step);

// Writes `frames` frames of a clip of `length` frames (`channels` interleaved) read at positions
// pos + k × step, all below `length`, by linear interpolation; its last frame leads into its
// first when it loops, else into silence.
void Resample(const float* clip, int channels, int64_t length, bool loop, double pos, double step, int frames,
              float* out);

// The largest peak of `samples` floats.
float Peak(const float* samples, int count);
// Multiplies `frames` interleaved stereo frames by a gain moving linearly from `from` by `step` a frame.
void Scale(float* stereo, int frames, float from, float step);

} // namespace engine::mix
