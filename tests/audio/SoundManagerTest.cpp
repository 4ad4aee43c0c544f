// The sound manager's one-shots, listener rules, background overrides and lookup, and its small
// companions, heard through the capture.
#include "GameAudioFixture.h"

#include "audio/IgnoreAudioLister.h"
#include "audio/PlayAuidoDelay.h"
#include "audio/PlayButtonPressSound.h"
#include "audio/SoundManagerRig.h"
#include "platform/ui/Button.h"

namespace {

using testing_support::GameAudioFixture;

// Each effect gets its own half-second slot, so the peak inside a slot belongs to one play. The
// clips peak at 0.5, so the stored volume 0.3 gives 0.15, the later 0.8 gives 0.4, and the fixed
// nine tenths give 0.45 whatever is stored.
TEST_F(GameAudioFixture, EffectsFollowTheStoredSoundVolumeWhileAlertsAndPickupsStayAtNineTenths) {
  gm.SetSoundVolume(0.3f);
  SoundManager* m = MakeManager();
  Step();
  m->PlayButtonSound(false); // 0.0 s
  StepSeconds(0.5);
  m->PlayEnemyAlertSound(false); // 0.5 s
  StepSeconds(0.5);
  gm.SetSoundVolume(0.8f);
  m->PlayCustomeSoundClip(Level(0.2f), false); // 1.0 s: the volume is read again on every effect
  StepSeconds(0.5);
  m->PlayPIckUpSound(1, false); // 1.5 s
  m->PlayPIckUpSound(7, false); // outside the list: nothing, no crash
  StepSeconds(0.5);
  const auto heard = Heard();
  // Every window ends 50 ms before the next slot begins, which keeps a neighbouring sound out of
  // the measured peak.
  EXPECT_NEAR(PeakIn(heard, 0, 0.45), 0.5f * 0.3f, 2e-3f);
  EXPECT_NEAR(PeakIn(heard, 0.5, 0.95), 0.5f * 0.9f, 2e-3f);
  EXPECT_NEAR(PeakIn(heard, 1.0, 1.45), 0.5f * 0.8f, 2e-3f);
  EXPECT_NEAR(PeakIn(heard, 1.5, 1.95), 0.5f * 0.9f, 2e-3f);
}

TEST_F(GameAudioFixture, IgnoringTheListenerLetsAPopUpThroughAMuteUntilTheNextPlainCall) {
  SoundManager* m = MakeManager();
  m->popUpSounds = {Level(1)}; // long enough to still sound at the next call
  Step();
  engine::AudioListener::SetVolume(0);
  m->PlayPopUpSound(true); // heard through the mute
  StepSeconds(0.3);
  // Passing false takes the exemption off the source that both sounds share, so the mute also
  // reaches the one-shot already playing there.
  m->PlayButtonSound(false); // silent, and the pop-up still sounding falls silent with it
  StepSeconds(0.5);
  const auto heard = Heard();
  EXPECT_GT(PeakIn(heard, 0.05, 0.25), 0.4f);
  // The window opens after the second call at 0.3 s and the one-second pop-up would still be
  // sounding in it, so exact silence shows that it was muted and had not simply ended.
  EXPECT_EQ(PeakIn(heard, 0.35, 0.8), 0.f);
}

TEST_F(GameAudioFixture, BackgroundOverridesStopOrSwitchTheLoops) {
  SoundManager* m = MakeManager();
  m->audioSourceBG = Loop("Background");
  m->audioSourceHowling = Loop("Howling");
  Step();
  ASSERT_TRUE(m->audioSourceBG->isPlaying());
  m->OverRideBgSound(true, false);
  EXPECT_FALSE(m->audioSourceBG->isPlaying());
  EXPECT_TRUE(m->audioSourceBG->enabled()) << "stopping leaves the component enabled";
  // Unlike the background override above, this one works through the component's enabled flag, and
  // disabling the component also ends its playback.
  m->OverrideHowlingBgSound(false, false, true);
  EXPECT_FALSE(m->audioSourceHowling->enabled());
  EXPECT_FALSE(m->audioSourceHowling->isPlaying());
  EXPECT_TRUE(m->audioSourceHowling->ignoreListenerVolume);
  m->OverrideHowlingBgSound(true, false, false);
  EXPECT_TRUE(m->audioSourceHowling->isPlaying()) << "enabling a play-on-enable loop starts it again";
  EXPECT_FALSE(m->audioSourceHowling->ignoreListenerPause);
  m->OverrideBarkingBgSound(true, true, false); // no barking source: nothing happens
}

TEST_F(GameAudioFixture, CreationTakesItsOwnSourceAndTheMusicVolume) {
  gm.SetMusicVolume(0.25f);
  auto* o = Make("Manager");
  // Activation is what runs the manager's creation, so the background source has to be assigned
  // while the object is inactive or its volume would not be set from the stored one.
  o->SetActive(false); // filled in first, as a scene builder does, then created
  auto* own = o->AddComponent<engine::AudioSource>();
  auto* bg = Loop("Background");
  auto* m = o->AddComponent<SoundManager>();
  m->audioSourceBG = bg;
  o->SetActive(true);
  EXPECT_EQ(m->audioSource.Get(), own);
  EXPECT_FLOAT_EQ(bg->volume, 0.25f);
  gm.SetMusicVolume(0.75f);
  // An effect reads the stored sound volume again, which makes this the likeliest moment for the
  // music volume to be picked up too; the loop must stay at 0.25.
  m->PlayButtonSound(false);
  EXPECT_FLOAT_EQ(bg->volume, 0.25f) << "later music volume changes wait for the next manager";
}

TEST_F(GameAudioFixture, InstanceFindsTheSceneManagerOrMakesASilentOne) {
  // The scene holds no manager yet, so the lookup has to make one.
  SoundManager& made = SoundManager::instance();
  EXPECT_FALSE(made.audioSource) << "a made manager has no source and plays nothing";
  made.PlayButtonSound(false);
  EXPECT_EQ(&SoundManager::instance(), &made);
  engine.Destroy(&made.object());
  Step();
  SoundManager* placed = BuildSoundManager(engine.activeScene());
  EXPECT_EQ(&SoundManager::instance(), placed) << "the stored one went with its object; the lookup finds the new one";
}

TEST_F(GameAudioFixture, TheBuiltManagerPlaysItsBackgroundLoopAtTheMusicVolume) {
  // The library is filled before the manager is built, so the builder finds real clips to assign.
  audio.clips() = engine::ClipLibrary::MakeProcedural();
  SoundManager* m = BuildSoundManager(engine.activeScene());
  Step();
  EXPECT_TRUE(m->audioSourceBG->isPlaying());
  EXPECT_FALSE(m->audioSourceHowling->isPlaying()) << "ambiences wait for the level";
  EXPECT_FLOAT_EQ(m->audioSourceBG->volume, 0.5f);
  EXPECT_TRUE(m->audioSourceBG->ignoreListenerVolume) << "music carries IgnoreAudioLister";
  Step(299); // a 300-frame headless run, as `--frames 300 --capture-audio` makes
  const auto heard = Heard();
  // 300 frames at 60 a second are 5 s, and 5 × 48000 samples make 240000.
  EXPECT_GE(heard.size(), 240000u);
  EXPECT_GT(Peak(heard), 0.05f) << "the capture holds the background loop, not silence";
}

TEST_F(GameAudioFixture, AButtonPlaysOneSoundPerPressHoweverOftenItsPanelOpens) {
  SoundManager* m = MakeManager();
  auto* panel = Make("Panel");
  auto* buttonObject = panel->CreateChild("Button");
  auto* button = buttonObject->AddComponent<engine::Button>();
  buttonObject->AddComponent<PlayButtonPressSound>();
  Step();
  // If each activation added another press handler, the five reopenings on top of the first would
  // let one press start six voices.
  for (int i = 0; i < 5; ++i) {
    panel->SetActive(false);
    panel->SetActive(true);
  }
  button->Press();
  Step();
  EXPECT_EQ(audio.activeVoices(), 1);
  EXPECT_TRUE(m->audioSource->isPlaying());
}

TEST_F(GameAudioFixture, PlayAuidoDelayRepeatsOnRealTimeWhileTheGameIsFrozen) {
  auto* s = Source(nullptr, "Radio");
  auto* repeat = s->object().AddComponent<PlayAuidoDelay>();
  repeat->cliptoPlay = Level(0.1f);
  repeat->delay = 5;
  // With game time stopped, only a wait on real time can bring the clip back. Plays at about 0, 5
  // and 10 s fit into the 11 s run, hence three onsets.
  engine.time().timeScale = 0;
  StepSeconds(11);
  const auto onsets = Onsets(Heard());
  ASSERT_EQ(onsets.size(), 3u);
  // The tolerance of 800 samples is one frame at 60 a second, since a repeat can only start on a
  // frame.
  for (size_t k = 1; k < onsets.size(); ++k)
    EXPECT_NEAR(static_cast<double>(onsets[k] - onsets[k - 1]), 5 * 48000.0, 800);
}

TEST_F(GameAudioFixture, IgnoreAudioListerExemptsItsSourceOnEveryActivation) {
  auto* s = Source(Level(1));
  // The pause flag must be changed before activation, because that is when the component copies
  // its settings to the source.
  s->object().SetActive(false);
  s->object().AddComponent<IgnoreAudioLister>()->ignoreListnerPause = false;
  s->object().SetActive(true);
  EXPECT_TRUE(s->ignoreListenerVolume);
  EXPECT_FALSE(s->ignoreListenerPause);
}

} // namespace
