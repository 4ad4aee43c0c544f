#include "platform/audio/MixKernels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine::mix {

void AddMono(const float* __restrict src, float* __restrict out, int frames, const Ramp& ramp) {
  const float left = ramp.left, right = ramp.right, stepLeft = ramp.stepLeft, stepRight = ramp.stepRight;
  for (int k = 0; k < frames; ++k) {
    const float n = static_cast<float>(k);
    out[2 * k] += src[k] * (left + n * stepLeft);
    out[2 * k + 1] += src[k] * (right + n * stepRight);
  }
}

void AddStereo(const float* __restrict src, float* __restrict out, int frames, const Ramp& ramp) {
  const float left = ramp.left, right = ramp.right, stepLeft = ramp.stepLeft, stepRight = ramp.stepRight;
  for (int k = 0; k < frames; ++k) {
    const float n = static_cast<float>(k);
    out[2 * k] += src[2 * k] * (left + n * stepLeft);
    out[2 * k + 1] += src[2 * k + 1] * (right + n * stepRight);
  }
}

int FramesBefore(double pos, double limit, double step) {
  if (pos >= limit) return 0;
  if (step <= 0) return INT_MAX;
  const double room = std::ceil((limit - pos) / step);
  int n = room > static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(room);
  // The division may round either way; the positions themselves decide.
  while (n > 1 && pos + static_cast<double>(n - 1) * step >= limit) --n;
  while (n < INT_MAX && pos + static_cast<double>(n) * step < limit) ++n;
  return n;
}

namespace {

// Positions whose next frame is inside the clip: one pass with no test on a sample. The position
// runs in 32.32 fixed point from the run's first frame, an integer add a frame; over a block it
// strays from the exact position by less than a millionth of a frame.
void Interpolate(const float* __restrict clip, int channels, double pos, double step, int frames,
                 float* __restrict out) {
  constexpr double kOne = 4294967296.0;
  constexpr float kFraction = 1.f / 4294967296.f;
  const double base = std::floor(pos);
  const float* from = clip + channels * static_cast<int64_t>(base);
  const auto start = static_cast<uint64_t>((pos - base) * kOne);
  const auto stride = static_cast<uint64_t>(step * kOne);
  if (channels == 2) {
    for (int k = 0; k < frames; ++k) {
      const uint64_t p = start + static_cast<uint64_t>(k) * stride;
      const float* at = from + 2 * (p >> 32);
      const float frac = static_cast<float>(static_cast<uint32_t>(p)) * kFraction;
      out[2 * k] = at[0] + (at[2] - at[0]) * frac;
      out[2 * k + 1] = at[1] + (at[3] - at[1]) * frac;
    }
    return;
  }
  for (int k = 0; k < frames; ++k) {
    const uint64_t p = start + static_cast<uint64_t>(k) * stride;
    const float* at = from + (p >> 32);
    const float frac = static_cast<float>(static_cast<uint32_t>(p)) * kFraction;
    out[k] = at[0] + (at[1] - at[0]) * frac;
  }
}

} // namespace

void Resample(const float* clip, int channels, int64_t length, bool loop, double pos, double step, int frames,
              float* out) {
  const double lastFrame = static_cast<double>(length - 1);
  const int inside = std::min(frames, FramesBefore(pos, lastFrame, step));
  Interpolate(clip, channels, pos, step, inside, out);
  const float* last = clip + channels * (length - 1);
  for (int k = inside; k < frames; ++k) {
    const float frac = static_cast<float>(pos + static_cast<double>(k) * step - lastFrame);
    for (int c = 0; c < channels; ++c) {
      const float next = loop ? clip[c] : 0.f;
      out[channels * k + c] = last[c] + (next - last[c]) * frac;
    }
  }
}

float Peak(const float* __restrict samples, int count) {
  // On the magnitude bits: non-negative floats order as their integers do, and an integer maximum
  // vectorises where a float one would have to honour NaNs.
  int32_t peak = 0;
  for (int i = 0; i < count; ++i) {
    int32_t bits;
    std::memcpy(&bits, samples + i, sizeof bits);
    peak = std::max(peak, bits & 0x7fffffff);
  }
  float magnitude;
  std::memcpy(&magnitude, &peak, sizeof magnitude);
  return magnitude;
}

void Scale(float* __restrict stereo, int frames, float from, float step) {
  for (int k = 0; k < frames; ++k) {
    const float gain = from + static_cast<float>(k) * step;
    stereo[2 * k] *= gain;
    stereo[2 * k + 1] *= gain;
  }
}

} // namespace engine::mix
