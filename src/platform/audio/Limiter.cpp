#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

Limiter::Limiter(int sampleRate)
    : release_(1 - std::exp(-1 / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1))))) {}

void Limiter::Process(float* stereo, int frames) {
  for (int i = 0; i < frames; ++i) {
    float& left = stereo[2 * i];
    float& right = stereo[2 * i + 1];
    gain_ += (1 - gain_) * release_;
    // Both channels share one gain, so a loud shot on one side does not move the image.
    const float peak = std::max(std::fabs(left), std::fabs(right));
    if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
    if (gain_ >= 1) continue;
    left *= gain_;
    right *= gain_;
  }
}

} // namespace engine
