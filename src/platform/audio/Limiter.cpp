#include "platform/audio/Limiter.h"

#include "platform/audio/MixKernels.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Closer to unity than this the gain is unity: an idle bus passes bit for bit.
constexpr float kUnitySnap = 1e-5f;
} // namespace

Limiter::Limiter(int sampleRate)
    : perFrame_(std::exp(-1 / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1))))),
      perChunk_(std::pow(perFrame_, static_cast<float>(kChunkFrames))) {}

float Limiter::Remaining(int frames) const {
  return frames == kChunkFrames ? perChunk_ : std::pow(perFrame_, static_cast<float>(frames));
}

void Limiter::Process(float* stereo, int frames) {
  for (int at = 0; at < frames; at += kChunkFrames) {
    const int n = std::min(kChunkFrames, frames - at);
    float* chunk = stereo + 2 * at;
    // Both channels share one gain, so a loud shot on one side does not move the image.
    const float peak = mix::Peak(chunk, 2 * n);
    const float start = gain_;
    float recovered = 1 - (1 - start) * Remaining(n);
    if (1 - recovered < kUnitySnap) recovered = 1;
    const float end = peak * recovered > kCeiling ? kCeiling / peak : recovered;
    if (peak * start > kCeiling) {
      // A peak: the whole chunk drops to the gain it needs, with no look-ahead and no latency.
      mix::Scale(chunk, n, end, 0);
    } else if (start < 1) {
      // Recovering (or holding for a peak not quite over the ceiling): never above what the peak allows.
      mix::Scale(chunk, n, start, (end - start) / static_cast<float>(n));
    }
    gain_ = end;
  }
}

} // namespace engine
