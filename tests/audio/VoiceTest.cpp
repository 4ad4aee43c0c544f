// How the mixer chooses what is heard when more plays than it mixes: the voice cap, the clip's
// instance cap, virtual voices keeping time, fades on stealing, and the mix itself against a
// plain per-sample reading of the clips.
#include "AudioFixture.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Transform.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Mixer;

class Voices : public testing_support::AudioFixture {
protected:
  Voices() { Make("Ears")->AddComponent<engine::AudioListener>(); }

  static engine::AudioClipPtr Steady(float level, float seconds, const char* name = "steady") {
    return engine::MakeClip(name, 48000, 1, std::vector<float>(static_cast<size_t>(seconds * 48000), level));
  }
  // A 3-D source `distance` straight ahead of the listener (no pan: both sides hear 1 / distance).
  engine::AudioSource* Ahead(engine::AudioClipPtr clip, float distance) {
    auto* s = Source(std::move(clip), "Fighter");
    s->spatialBlend = 1;
    s->minDistance = 1;
    s->object().transform.SetPosition({0, 0, distance});
    return s;
  }
  static float Mean(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += s[i];
    return static_cast<float>(sum / static_cast<double>(to - from));
  }
};

// More loops than real voices, near and far ones started in turn: the nearest are heard, the
// farthest go virtual and keep playing.
TEST_F(Voices, TheCapKeepsTheLoudestAndMakesTheQuietestVirtual) {
  constexpr float kLevel = 0.02f;
  constexpr int kFar = 8;
  const auto clip = Steady(kLevel, 1);
  float expected = 0;
  for (int i = 0; i < Mixer::kMaxRealVoices + kFar; ++i) {
    const bool far = i % 5 == 0 && i / 5 < kFar;
    const float distance = far ? 20.f + static_cast<float>(i) : 1.f + 0.1f * static_cast<float>(i);
    if (!far) expected += kLevel / distance;
    auto* s = Ahead(clip, distance);
    s->loop = true;
    s->Play();
  }
  Step(30);
  EXPECT_EQ(audio.mixer().realVoices(), Mixer::kMaxRealVoices);
  EXPECT_EQ(audio.activeVoices(), Mixer::kMaxRealVoices + kFar) << "the far ones still play";
  const auto heard = Heard();
  EXPECT_NEAR(Mean(heard, 4000, 20000), expected, 1e-4f) << "exactly the near voices";
}

// The listener's own sounds (2-D: his gun, the beds) are heard through a crowd of louder 3-D ones.
TEST_F(Voices, TwoDSoundsKeepTheirVoicesAgainstLouder3DOnes) {
  auto* bed = Source(Steady(0.1f, 1, "bed"), "Music");
  bed->loop = true;
  bed->volume = 0.3f;
  bed->panStereo = 1; // heard on the right only, so it shows apart from the crowd
  bed->Play();
  const auto shot = Steady(0.01f, 1);
  for (int i = 0; i < Mixer::kMaxRealVoices + 4; ++i) {
    auto* s = Ahead(shot, 1);
    s->loop = true;
    s->Play();
  }
  Step(30);
  audio.StopCapture();
  const auto clip = engine::ReadWav(folder.path() / "heard.wav");
  ASSERT_TRUE(clip);
  const float left = clip->samples[2 * 9000], right = clip->samples[2 * 9000 + 1];
  EXPECT_NEAR(right - left, 0.03f, 1e-4f) << "the bed plays on";
  EXPECT_NEAR(left, 0.01f * (Mixer::kMaxRealVoices - 1), 1e-4f) << "the rest of the voices go to the crowd";
}

struct ClipCapCase {
  const char* name;
  float incomingDistance; // the playing ones stand at 2, 3, ... 9
  int givesWay;           // which one stops: 0..7 a playing one, -1 the incoming one
  bool allEqual;          // all playing ones at distance 2: the oldest gives way
};

class ClipCap : public Voices, public ::testing::WithParamInterface<ClipCapCase> {};

TEST_P(ClipCap, OneClipTooManyTimesStopsTheQuietestOrTheOldest) {
  const auto& c = GetParam();
  const auto gunshot = Steady(0.05f, 2, "gunshot");
  std::vector<engine::AudioSource*> playing;
  for (int i = 0; i < Mixer::kMaxClipInstances; ++i) {
    // The quietest is neither the first nor the last started.
    const float distance = c.allEqual ? 2.f : 2.f + static_cast<float>((i + 3) % Mixer::kMaxClipInstances);
    playing.push_back(Ahead(nullptr, distance));
    playing.back()->PlayOneShot(gunshot);
    Step(1);
  }
  auto* incoming = Ahead(nullptr, c.incomingDistance);
  incoming->PlayOneShot(gunshot);
  Step(2);
  int quietest = 0;
  for (int i = 0; i < Mixer::kMaxClipInstances; ++i)
    if ((i + 3) % Mixer::kMaxClipInstances == Mixer::kMaxClipInstances - 1) quietest = i;
  const int expected = c.givesWay == -2 ? quietest : c.givesWay;
  for (int i = 0; i < Mixer::kMaxClipInstances; ++i)
    EXPECT_EQ(playing[static_cast<size_t>(i)]->isPlaying(), i != expected) << "instance " << i;
  EXPECT_EQ(incoming->isPlaying(), expected != -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipCap,
                         ::testing::Values(ClipCapCase{"LouderNewcomerStopsTheQuietest", 1, -2, false},
                                           ClipCapCase{"QuieterNewcomerIsNotStarted", 40, -1, false},
                                           ClipCapCase{"AmongEqualsTheOldestGivesWay", 2, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ninth instance is scheduled later, so what is heard at the steal is the quietest one going:
// down over the fade, never in one step.
TEST_F(Voices, AStolenVoiceFadesOutWithoutAClick) {
  const auto shot = Steady(0.1f, 2, "shot");
  float rest = 0;
  for (int i = 0; i < Mixer::kMaxClipInstances; ++i) {
    auto* s = Source(nullptr, "Gun");
    s->volume = 0.4f + 0.05f * static_cast<float>(i); // the first is the quietest
    if (i > 0) rest += 0.1f * s->volume;
    s->PlayOneShot(shot);
  }
  Step(6);
  const int64_t stealAt = audio.mixedFrames();
  auto* late = Source(shot, "Gun");
  late->PlayScheduled(audio.dspTime() + 0.5);
  Step(12);
  const auto heard = Heard();
  const size_t from = static_cast<size_t>(stealAt);
  float biggestStep = 0;
  for (size_t i = from - 100; i < from + 2000; ++i)
    biggestStep = std::max(biggestStep, std::fabs(heard[i + 1] - heard[i]));
  EXPECT_LT(biggestStep, 0.04f / 100) << "no click: the 0.04 it carried goes over a few ms";
  EXPECT_NEAR(heard[from + 1000], rest, 1e-4f) << "and it is gone";
  const int fade = static_cast<int>(Mixer::kFadeSeconds * static_cast<float>(audio.sampleRate()));
  EXPECT_GT(heard[from + static_cast<size_t>(fade) / 2], rest + 0.01f) << "half way through its fade";
}

// A far voice goes virtual under a burst of near ones and comes back where its clip has got to.
TEST_F(Voices, AVirtualVoiceComesBackInTime) {
  constexpr int kRampFrames = 96000; // 2 s rising from 0 to 0.5
  std::vector<float> ramp(kRampFrames);
  for (int i = 0; i < kRampFrames; ++i) ramp[static_cast<size_t>(i)] = 0.5f * static_cast<float>(i) / kRampFrames;
  constexpr float kFarDistance = 10;
  auto* far = Ahead(engine::MakeClip("ramp", 48000, 1, std::move(ramp)), kFarDistance);
  far->Play();
  Step(6);
  // The burst: more near one-shots (each its own clip) than there are real voices, for 0.5 s.
  for (int i = 0; i < Mixer::kMaxRealVoices; ++i) Ahead(nullptr, 1)->PlayOneShot(Steady(0.01f, 0.5f));
  Step(6);
  EXPECT_EQ(audio.mixer().realVoices(), Mixer::kMaxRealVoices);
  EXPECT_TRUE(far->isPlaying()) << "virtual, not stopped";
  StepSeconds(1);
  const auto heard = Heard();
  const size_t at = 48000 + 4800; // well after the burst, 1.1 s into the ramp
  EXPECT_NEAR(heard[at], 0.5f * static_cast<float>(at) / kRampFrames / kFarDistance, 1e-4f);
  EXPECT_NEAR(heard[9000], 0.01f * Mixer::kMaxRealVoices, 1e-4f) << "not heard during the burst";
}

// The mixer's output for a few voices against each clip read sample by sample: a one-shot at
// another rate, a stereo loop shorter than a block at the mixer's rate, and a 3-D loop at half rate.
float ReadAt(const engine::AudioClip& clip, int channel, double pos, bool loop) {
  const int64_t length = clip.frames();
  if (pos >= static_cast<double>(length)) {
    if (!loop) return 0;
    pos = std::fmod(pos, static_cast<double>(length));
  }
  const auto i = static_cast<int64_t>(pos);
  const float frac = static_cast<float>(pos - static_cast<double>(i));
  const float a = clip.samples[static_cast<size_t>(i * clip.channels + channel)];
  const float b = i + 1 < length ? clip.samples[static_cast<size_t>((i + 1) * clip.channels + channel)]
                                 : (loop ? clip.samples[static_cast<size_t>(channel)] : 0.f);
  return a + (b - a) * frac;
}

std::vector<float> Wave(int frames, int channels, float freq) {
  std::vector<float> s(static_cast<size_t>(frames * channels));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = 0.2f * std::sin(freq * static_cast<float>(i) + static_cast<float>(1 + i % 2));
  return s;
}

TEST_F(Voices, AFewVoicesMixSampleForSampleAsTheirClipsRead) {
  struct Played {
    engine::AudioClipPtr clip;
    float left, right;
    bool loop;
  };
  std::vector<Played> played = {
      {engine::MakeClip("shot", 44100, 1, Wave(3000, 1, 0.07f)), 0.5f, 1.f, false},
      {engine::MakeClip("hum", 48000, 2, Wave(400, 2, 0.2f)), 0.8f, 0.8f, true},
      {engine::MakeClip("bed", 24000, 1, Wave(1000, 1, 0.03f)), 0.25f, 0, true},
  };
  auto* shot = Source(played[0].clip);
  shot->panStereo = 0.5f; // left at half gain
  shot->Play();
  auto* hum = Source(played[1].clip);
  hum->volume = 0.8f;
  hum->loop = true;
  hum->Play();
  auto* bed = Ahead(played[2].clip, 4);
  bed->object().transform.SetPosition({-4, 0, 0}); // hard left, a quarter of its level
  bed->loop = true;
  bed->Play();
  std::vector<float> out(2 * Mixer::kBlockFrames);
  int64_t at = 0;
  for (int frames : {300, 512, 77, 512, 1, 512, 512, 400}) { // past the bed's seam at 2000
    std::fill(out.begin(), out.end(), 0.f);
    audio.mixer().MixBlock(out.data(), frames, at, {});
    for (int i = 0; i < frames; ++i) {
      float left = 0, right = 0;
      for (const auto& p : played) {
        const double pos = static_cast<double>(at + i) * p.clip->sampleRate / 48000;
        left += p.left * ReadAt(*p.clip, 0, pos, p.loop);
        right += p.right * ReadAt(*p.clip, p.clip->channels - 1, pos, p.loop);
      }
      ASSERT_NEAR(out[static_cast<size_t>(2 * i)], left, 1e-5f) << "frame " << at + i;
      ASSERT_NEAR(out[static_cast<size_t>(2 * i + 1)], right, 1e-5f) << "frame " << at + i;
    }
    at += frames;
  }
}

// The game's clips are converted to the mixer's rate at start-up, and sound as they did when the
// mixer resampled them as they played.
TEST_F(Voices, ClipsMadeAtTheMixersRateSoundAsTheOriginals) {
  const auto original = engine::ClipLibrary::MakeProcedural().Get(engine::clipnames::kGunshotRifle);
  const auto converted = engine::ClipLibrary::MakeProcedural(48000).Get(engine::clipnames::kGunshotRifle);
  ASSERT_NE(original->sampleRate, 48000);
  ASSERT_EQ(converted->sampleRate, 48000);
  auto* a = Source(original);
  a->panStereo = -1;
  a->Play();
  auto* b = Source(converted);
  b->panStereo = 1;
  b->Play();
  std::vector<float> out(2 * Mixer::kBlockFrames);
  float differs = 0, loudest = 0;
  for (int64_t at = 0; at < converted->frames() + 1000; at += Mixer::kBlockFrames) {
    std::fill(out.begin(), out.end(), 0.f);
    audio.mixer().MixBlock(out.data(), Mixer::kBlockFrames, at, {});
    for (int i = 0; i < Mixer::kBlockFrames; ++i) {
      differs = std::max(differs, std::fabs(out[static_cast<size_t>(2 * i)] - out[static_cast<size_t>(2 * i + 1)]));
      loudest = std::max(loudest, std::fabs(out[static_cast<size_t>(2 * i)]));
    }
  }
  EXPECT_GT(loudest, 0.3f);
  EXPECT_LT(differs, 1e-6f);
}

} // namespace
