/*
 * Wraps sample buffers into shared clips, and converts a clip to another rate ahead of playback so
 * the mixer need not do so while it plays.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/MixKernels.h"

#include <algorithm>

namespace engine {

AudioClipPtr MakeClip(std::string name, int sampleRate, int channels, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

AudioClipPtr AtRate(const AudioClipPtr& clip, int sampleRate, bool loop) {
  // A null or empty clip, or a target rate of 0 or less, comes back as it was, so the division
  // below has a positive divisor.
  if (!clip || clip->sampleRate == sampleRate || sampleRate <= 0 || clip->frames() == 0) return clip;
  // Source frames per output frame: 22050 Hz to 48000 Hz gives 0.459375.
  const double step = static_cast<double>(clip->sampleRate) / sampleRate;
  const int frames = mix::FramesBefore(0, static_cast<double>(clip->frames()), step);
  std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(clip->channels));
  // In runs from exact positions, as the mixer reads a clip block by block.
  constexpr int kRun = 4096;
  // Each run's start is multiplied out from `at`, not summed, so rounding does not build up over a
  // long clip.
  for (int at = 0; at < frames; at += kRun)
    mix::Resample(clip->samples.data(), clip->channels, clip->frames(), loop, static_cast<double>(at) * step, step,
                  std::min(kRun, frames - at), samples.data() + static_cast<size_t>(at) * clip->channels);
  return MakeClip(clip->name, sampleRate, clip->channels, std::move(samples));
}

} // namespace engine
