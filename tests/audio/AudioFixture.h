#pragma once
// An engine with the audio system capturing to a temp WAV, and helpers that read what was heard.

#include "support/HeadlessEngine.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"

#include <cmath>
#include <vector>

namespace testing_support {

class AudioFixture : public HeadlessEngine {
protected:
  TempFolder folder;
  engine::AudioSystem& audio = engine.AddSystem<engine::AudioSystem>(
      engine, engine::AudioOptions{.capturePath = folder.path() / "heard.wav", .proceduralClips = false});

  // A steady level of 0.5 for `seconds`: its first sample is easy to find in the capture.
  static engine::AudioClipPtr Level(float seconds, int rate = 44100) {
    return engine::MakeClip("level", rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), 0.5f));
  }
  engine::AudioSource* Source(engine::AudioClipPtr clip, const char* name = "Source") {
    auto* s = Make(name)->AddComponent<engine::AudioSource>();
    s->clip = std::move(clip);
    return s;
  }
  // Ends the capture and returns the left channel of everything mixed.
  std::vector<float> Heard() {
    audio.StopCapture();
    auto clip = engine::ReadWav(folder.path() / "heard.wav");
    std::vector<float> left;
    if (!clip) return left;
    for (size_t i = 0; i < clip->samples.size(); i += 2) left.push_back(clip->samples[i]);
    return left;
  }
  // Frames where the signal starts after silence.
  static std::vector<int64_t> Onsets(const std::vector<float>& s) {
    std::vector<int64_t> at;
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] != 0 && (i == 0 || s[i - 1] == 0)) at.push_back(static_cast<int64_t>(i));
    return at;
  }
  static float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
    return peak;
  }
};

} // namespace testing_support
