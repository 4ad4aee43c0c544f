#pragma once
// AudioClip: PCM samples as floats in -1..1, interleaved, at any rate; the mixer resamples.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  int channels = 1;           // 1 or 2
  std::vector<float> samples; // interleaved frames

  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
  // Length in seconds at the clip's own rate.
  double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

// Clips are shared, immutable once made: sources and voices hold them by this pointer.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Wraps samples into a shared clip.
AudioClipPtr MakeClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

// The clip at `sampleRate`, read as the mixer reads it (linear interpolation; a loop's last frame
// leads into its first): a clip made at the mixer's rate plays without resampling. The clip
// itself when it is already at that rate.
AudioClipPtr AtRate(const AudioClipPtr& clip, int sampleRate, bool loop);

} // namespace engine
