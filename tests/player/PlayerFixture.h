#pragma once
// The player on the test ground, with the mixer's output captured: the player's clips are swapped
// for steady tones of distinct lengths, so what was heard tells which clip played and how often.

#include "support/PlayerGround.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFile.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace testing_support {

class PlayerFixture : public PlayerGround {
protected:
  TempFolder folder;

  // A steady tone of `seconds`.
  static engine::AudioClipPtr Tone(float seconds) {
    return engine::MakeClip("tone", 48000, 1, std::vector<float>(static_cast<size_t>(seconds * 48000), 0.5f));
  }

  // Loads the ground and starts listening; footsteps are kept quiet.
  FPSPlayer& LoadListening() {
    FPSPlayer& p = Load();
    movement().footstepClip = nullptr;
    audio.StartCapture(folder.path() / "heard.wav");
    return p;
  }
  // The left channel of everything mixed since LoadListening.
  std::vector<float> Heard() {
    audio.StopCapture();
    std::vector<float> left;
    if (auto clip = engine::ReadWav(folder.path() / "heard.wav"))
      for (size_t i = 0; i < clip->samples.size(); i += 2) left.push_back(clip->samples[i]);
    return left;
  }
  // Seconds of sound in `heard`.
  static double AudibleSeconds(const std::vector<float>& heard) {
    size_t n = 0;
    for (float s : heard) n += std::fabs(s) > 1e-3f ? 1 : 0;
    return static_cast<double>(n) / 48000;
  }
  // How many separate sounds `heard` holds (starts after silence).
  static int Sounds(const std::vector<float>& heard) {
    int count = 0;
    for (size_t i = 0; i < heard.size(); ++i)
      if (std::fabs(heard[i]) > 1e-3f && (i == 0 || std::fabs(heard[i - 1]) <= 1e-3f)) ++count;
    return count;
  }
};

} // namespace testing_support
