#include "platform/audio/AudioClip.h"

namespace engine {

AudioClipPtr MakeClip(std::string name, int sampleRate, int channels, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

} // namespace engine
