#include "platform/audio/MixKernels.h"

#include <algorithm>
#include <bit>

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

void Resample(const float* __restrict clip, int channels, double pos, double step, int frames, float* __restrict out) {
  if (channels == 2) {
    for (int k = 0; k < frames; ++k) {
      const double p = pos + static_cast<double>(k) * step;
      const int64_t i = static_cast<int64_t>(p);
      const float frac = static_cast<float>(p - static_cast<double>(i));
      const float* at = clip + 2 * i;
      out[2 * k] = at[0] + (at[2] - at[0]) * frac;
      out[2 * k + 1] = at[1] + (at[3] - at[1]) * frac;
    }
    return;
  }
  for (int k = 0; k < frames; ++k) {
    const double p = pos + static_cast<double>(k) * step;
    const int64_t i = static_cast<int64_t>(p);
    const float frac = static_cast<float>(p - static_cast<double>(i));
    out[k] = clip[i] + (clip[i + 1] - clip[i]) * frac;
  }
}

float Peak(const float* __restrict samples, int count) {
  // On the magnitude bits: non-negative floats order as their integers do, and an integer maximum
  // vectorises where a float one would have to honour NaNs.
  int32_t peak = 0;
  for (int i = 0; i < count; ++i) peak = std::max(peak, std::bit_cast<int32_t>(samples[i]) & 0x7fffffff);
  return std::bit_cast<float>(peak);
}

void Scale(float* __restrict stereo, int frames, float from, float step) {
  for (int k = 0; k < frames; ++k) {
    const float gain = from + static_cast<float>(k) * step;
    stereo[2 * k] *= gain;
    stereo[2 * k + 1] *= gain;
  }
}

} // namespace engine::mix
