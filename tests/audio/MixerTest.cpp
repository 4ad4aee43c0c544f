// The mixer and the audio clock, heard through the WAV capture.
#include "AudioFixture.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/Limiter.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <fstream>

namespace {

using testing_support::AudioFixture;

TEST_F(AudioFixture, ScheduledSourceStartsOnItsExactSample) {
  auto* s = Source(Level(0.2f));
  Step(3);
  // The start is asked for on the audio clock, well ahead of time, so the mixer has to begin
  // inside a mix and not at the frame that made the call. 0.5 s × 48000 gives frame 24000.
  s->PlayScheduled(0.5); // 24000 at 48 kHz, between two frames of the 60 Hz clock
  EXPECT_TRUE(s->isPlaying()) << "waiting for its start counts as playing";
  StepSeconds(1);
  const auto heard = Heard();
  ASSERT_GT(heard.size(), 40000u);
  // A single onset also shows that the clip plays without a gap, because a zero in the middle
  // would add a second entry.
  EXPECT_EQ(Onsets(heard), (std::vector<int64_t>{24000}));
  EXPECT_NEAR(heard[24000], 0.5f, 1e-3f);
  EXPECT_FALSE(s->isPlaying());
}

// The automatic-fire pattern: two sources take turns, each scheduled ahead on the audio clock.
struct AlternatingFire : engine::Component {
  engine::AudioSource* sources[2] = {};
  // Times in seconds: the step between shots, how far ahead of the clock a shot is scheduled, and
  // the start of the next shot. A negative next means that no shot has been planned yet.
  double rate = 0.097, lead = 0.1, next = -1;
  int shots = 0, maxShots = 12;
  bool useFirst = true;
  void OnFrame() override {
    const double now = engine::AudioSystem::Of(engine())->dspTime();
    if (next < 0) next = now;
    // A loop, because one frame may have to plan several shots. On the first frame next equals
    // now, so shot 0 is planned. Then next is now + 0.097, and less the lead of 0.1 that is
    // already past, so shot 1 follows at once. For shot 2 the limit is now + 0.094, and the loop
    // waits for a later frame.
    while (shots < maxShots && now > next - lead) {
      sources[useFirst ? 0 : 1]->PlayScheduled(next);
      useFirst = !useFirst;
      // Steps from the planned time and not from now, so the uneven moments at which frames notice
      // a shot never enter the cadence.
      next += rate;
      ++shots;
    }
  }
};

class Cadence : public AudioFixture, public ::testing::WithParamInterface<float> {};

// Twelve shots span 11 × 0.097 = 1.067 s, which fits in the 2 s run at each frame rate. A clip
// sounds for 0.03 s of the 0.097 s step, and the silence left over is what lets Onsets tell the
// shots apart.
TEST_P(Cadence, AlternatingScheduledSourcesKeepAStepOfExactlyTheRate) {
  auto* fire = Make("Weapon")->AddComponent<AlternatingFire>();
  fire->sources[0] = Source(Level(0.03f), "auto1");
  fire->sources[1] = Source(Level(0.03f), "auto2");
  engine.RunFrames(static_cast<int>(2.0f / GetParam()), GetParam());
  const auto onsets = Onsets(Heard());
  ASSERT_EQ(onsets.size(), 12u);
  // Each onset is measured from the first shot and not from the one before it, so rounding to
  // whole samples cannot add up. For k = 1 the distance is 0.097 × 48000 = 4656 frames.
  for (size_t k = 1; k < onsets.size(); ++k)
    EXPECT_EQ(onsets[k], onsets[0] + audio.FrameAt(k * fire->rate))
        << "shot " << k << " at " << GetParam() << " s/frame";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Cadence, ::testing::Values(1 / 20.f, 1 / 30.f, 1 / 60.f, 1 / 144.f));

// One row of the table: the listener's state, the source's two flags, and whether the source
// should reach the capture.
struct ListenerCase {
  const char* name;
  float listenerVolume;
  bool listenerPaused, ignoreVolume, ignorePause;
  bool heard;
};

class ListenerFlags : public AudioFixture, public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(ListenerFlags, DecideWhatIsHeard) {
  const auto& c = GetParam();
  engine::AudioListener::SetVolume(c.listenerVolume);
  engine::AudioListener::SetPause(c.listenerPaused);
  auto* s = Source(Level(0.5f));
  s->loop = true;
  s->ignoreListenerVolume = c.ignoreVolume;
  s->ignoreListenerPause = c.ignorePause;
  s->Play();
  Step(30);
  const float timeIn = s->time();
  const auto heard = Heard();
  // The clip is a steady 0.5, so 0.4 separates heard at full level from silent.
  EXPECT_EQ(Peak(heard) > 0.4f, c.heard);
  EXPECT_TRUE(s->isPlaying()) << "a held or muted source is still playing";
  if (c.listenerPaused && !c.ignorePause) {
    EXPECT_EQ(timeIn, 0.f) << "the pause holds it where it was";
  }
}

// A source is heard when the volume is up or ignored, and also the pause is off or ignored. The
// last row meets the first condition and fails the second. The names become test name suffixes, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ListenerFlags,
                         ::testing::Values(ListenerCase{"Plain", 1, false, false, false, true},
                                           ListenerCase{"Muted", 0, false, false, false, false},
                                           ListenerCase{"MutedButIgnoresVolume", 0, false, true, false, true},
                                           ListenerCase{"Paused", 1, true, false, false, false},
                                           ListenerCase{"PausedButIgnoresPause", 1, true, false, true, true},
                                           ListenerCase{"IgnoringVolumeDoesNotIgnorePause", 0, true, true, false,
                                                        false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, FlagsChangedLaterReachAOneShotStillSounding) {
  engine::AudioListener::SetVolume(0);
  auto* s = Source(nullptr);
  s->ignoreListenerVolume = true;
  // The source has no clip of its own; the one-shot brings its clip and a volume of 0.5. It lasts
  // 1 s and the test runs for 18 frames, so the silence at the end can't come from the clip
  // running out.
  s->PlayOneShot(Level(1), 0.5f);
  Step(6); // 0.1 s heard at 0.5 × 0.5
  s->ignoreListenerVolume = false;
  Step(12);
  const auto heard = Heard();
  // Six frames at 60 Hz are 4800 samples. The two windows stop at 4000 and begin at 6000, leaving
  // room around the switch for the block in which it takes effect.
  EXPECT_NEAR(Peak(heard, 0, 4000), 0.25f, 2e-3f);
  EXPECT_EQ(Peak(heard, 6000), 0.f) << "the next block follows the flag";
}

TEST_F(AudioFixture, ThreeDRolloffAndPanFollowTheListener) {
  Make("Ears")->AddComponent<engine::AudioListener>();
  auto* s = Source(Level(1));
  s->spatialBlend = 1;
  s->minDistance = 1;
  s->object().transform.SetPosition({10, 0, 0}); // 10 units to the listener's right
  s->Play();
  Step(10);
  audio.StopCapture();
  auto clip = engine::ReadWav(folder.path() / "heard.wav");
  ASSERT_TRUE(clip);
  // The capture interleaves left and right, so frame 4000 has its left sample at 8000 and its
  // right at 8001. Heard() keeps the left channel alone, which is why this test reads the file
  // itself. The right should be 0.5 × 1 / 10 = 0.05.
  const float left = clip->samples[2 * 4000], right = clip->samples[2 * 4000 + 1];
  EXPECT_NEAR(right, 0.5f * 0.1f, 1e-3f) << "logarithmic roll-off: min distance / distance";
  EXPECT_NEAR(left, 0.f, 1e-3f) << "fully to the right";
}

TEST_F(AudioFixture, DisablingOrDestroyingASourceSilencesItAndPlayOnEnableRestartsTheLoop) {
  auto* s = Source(Level(0.5f));
  s->loop = true;
  s->playOnEnable = true;
  // playOnEnable was set after the component had been added, so the source is switched off and on
  // to give the flag an enable to act on.
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_TRUE(s->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "a disabled source plays nothing";
  // Enabling starts the loop again, so there is a sounding voice for the destruction to end. The
  // count is read one frame later.
  s->SetEnabled(true);
  Step(2);
  engine.Destroy(&s->object());
  Step(1);
  EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(AudioFixture, PitchAndOtherRatesAreResampled) {
  auto* s = Source(engine::MakeClip("short", 24000, 1, std::vector<float>(2400, 0.5f))); // 0.1 s at 24 kHz
  s->pitch = 2;
  s->Play();
  Step(30);
  const auto heard = Heard();
  size_t loud = 0;
  for (float x : heard) loud += x > 0.4f ? 1 : 0;
  // Each output frame moves 24000 × 2 / 48000 = 1 sample through the clip, so its 2400 samples
  // fill 2400 frames. The tolerance of 3 leaves room for the edges.
  EXPECT_NEAR(static_cast<double>(loud), 2400.0, 3) << "0.1 s at double speed lasts 0.05 s = 2400 frames at 48 kHz";
}

// Shots at full scale over a quiet ambience loop: however many fire at once the sum stays under
// full scale and still sounds loud, and the ambience before and after is heard as it is.
TEST_F(AudioFixture, ManyFullScaleShotsStayUnderFullScaleAndLeaveTheAmbienceAlone) {
  constexpr float kAmbience = 0.2f;
  auto* ambience = Source(engine::MakeClip("ambience", 48000, 1, std::vector<float>(48000, kAmbience)), "ambience");
  ambience->loop = true;
  ambience->Play();
  std::vector<float> shot(4800); // 0.1 s of a full-scale square wave
  // The sign flips every 24 samples, a 1 kHz square wave at 48 kHz. All 32 copies start on the
  // same sample and in phase, so without limiting they would add up to 32 times full scale.
  for (size_t i = 0; i < shot.size(); ++i) shot[i] = (i / 24) % 2 ? -1.f : 1.f;
  const auto shotClip = engine::MakeClip("shot", 48000, 1, std::move(shot));
  for (int n = 0; n < 32; ++n) Source(shotClip, "shot")->PlayScheduled(0.5);
  StepSeconds(1.5);
  const auto heard = Heard();
  ASSERT_GT(heard.size(), 60000u);
  const size_t shotsFrom = 24000, shotsTo = 24000 + 4800;
  EXPECT_LE(Peak(heard, shotsFrom, shotsTo), engine::Limiter::kCeiling + 1e-4f);
  EXPECT_GT(Peak(heard, shotsFrom, shotsTo), 0.9f) << "the shots are still loud";
  EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](float x) { return std::fabs(x) >= 1.f; }), 0);
  EXPECT_NEAR(Peak(heard, 1000, shotsFrom), kAmbience, 1e-4f) << "untouched before the shots";
  // Reads frame 52800, which is why the capture has to be longer than 60000 frames.
  EXPECT_NEAR(heard[shotsTo + 24000], kAmbience, 1e-3f) << "back to its level half a second after them";
}

TEST(WavFile, BadFilesGetAClearError) {
  testing_support::TempFolder folder;
  const auto path = folder.path() / "broken.wav";
  std::ofstream(path) << "not a wave";
  std::string error;
  // A bad file gives null and a message with the file's name and the reason. The same string is
  // passed again below, so the second failure has to put its own reason there.
  EXPECT_EQ(engine::ReadWav(path, &error), nullptr);
  EXPECT_NE(error.find("broken.wav"), std::string::npos);
  EXPECT_NE(error.find("RIFF"), std::string::npos);
  EXPECT_EQ(engine::ReadWav(folder.path() / "missing.wav", &error), nullptr);
  EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

TEST(ClipLibrary, EveryGameSoundIsMadeAndAudible) {
  const auto lib = engine::ClipLibrary::MakeProcedural();
  for (const char* name : {engine::clipnames::kUiClick, engine::clipnames::kGunshotRifle, engine::clipnames::kExplosion,
                           engine::clipnames::kBackground, engine::clipnames::kRain, engine::clipnames::kBarking}) {
    auto clip = lib.Get(name);
    ASSERT_TRUE(clip) << name;
    float peak = 0;
    for (float x : clip->samples) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.1f) << name;
    // Clips may go somewhat over full scale by themselves; the lower bound is there to catch one
    // that came out silent.
    EXPECT_LE(peak, 1.5f) << name;
  }
  EXPECT_EQ(lib.Get("no_such_clip"), nullptr);
}

} // namespace
