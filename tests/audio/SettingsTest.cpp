// The settings panels: switches on the tagged sources and the listener, and the stored values
// round-tripping through GameManager.
#include "GameAudioFixture.h"

#include "audio/SettingManager.h"
#include "audio/SoundSetting.h"

namespace {

// The members are built in order on top of the base fixture: a sound manager, then one playing
// loop under each tag. The panel pointers stay null until BuildPanel runs.
class Settings : public testing_support::GameAudioFixture {
protected:
  SoundManager* manager = MakeManager();
  engine::AudioSource* music = Loop("Music", "Music");
  engine::AudioSource* effect = Loop("Effect", "Sound");
  // The sprites have no image data. The tests compare the pointers to learn which of the two a
  // button shows.
  engine::SpritePtr on = std::make_shared<engine::Sprite>(engine::Sprite{"on", nullptr, {}});
  engine::SpritePtr off = std::make_shared<engine::Sprite>(engine::Sprite{"off", nullptr, {}});
  engine::SceneObject* panel = nullptr;
  SoundSetting* setting = nullptr;
  engine::Image* musicImage = nullptr;
  engine::Image* soundImage = nullptr;
  engine::Image* invertImage = nullptr;
  engine::Slider* sensitivity = nullptr;

  // Hands the image back through the reference, so the fixture can check its sprite later, while
  // the panel receives just the button. The panel must already exist.
  engine::Button* ButtonWithImage(const char* name, engine::Image*& image) {
    auto* o = panel->CreateChild(name);
    image = o->AddComponent<engine::Image>();
    return o->AddComponent<engine::Button>();
  }
  // The panel is built inactive and opened later, as in the menus.
  void BuildPanel() {
    // The panel stays inactive until Open, so its fields are filled before it is first enabled. A
    // second call points the fixture's members at a new panel and leaves the old one in the scene.
    panel = Make("SettingPanel");
    panel->SetActive(false);
    setting = panel->AddComponent<SoundSetting>();
    setting->onOffSprites = {on, off};
    setting->musicButton = ButtonWithImage("Music", musicImage);
    setting->soundButton = ButtonWithImage("Sound", soundImage);
    setting->invertControleButton = ButtonWithImage("Invert", invertImage);
    auto* slider = panel->CreateChild("Sensitivity")->AddComponent<engine::Slider>();
    slider->minValue = 1;
    slider->maxValue = 10;
    setting->sensiTivity = sensitivity = slider;
  }
  // Switching off first makes this a real opening even when the panel is already active, so the
  // stored settings are applied again.
  void Open() {
    panel->SetActive(false);
    panel->SetActive(true);
  }
};

TEST_F(Settings, SoundOffKeepsMusicPlayingThroughTheMutedListener) {
  BuildPanel();
  Open();
  setting->Click_SoundOnOff();
  EXPECT_FALSE(gm.IsSoundOn());
  EXPECT_EQ(engine::AudioListener::volume(), 0.f);
  EXPECT_FALSE(effect->enabled());
  EXPECT_EQ(soundImage->sprite, off);
  StepSeconds(0.5);
  // No frame ran before the click, so everything in the capture was mixed with the sound off.
  // Heard() also ends the capture, so the checks after it look at state and not at samples.
  EXPECT_GT(Peak(Heard()), 0.4f) << "the music source ignores the listener volume";
  EXPECT_TRUE(music->ignoreListenerVolume);
  EXPECT_TRUE(music->isPlaying());

  setting->Click_SoundOnOff();
  EXPECT_TRUE(gm.IsSoundOn());
  EXPECT_EQ(engine::AudioListener::volume(), 1.f) << "switching back restores the listener";
  EXPECT_TRUE(effect->enabled());
}

TEST_F(Settings, MusicOffDisablesTheMusicSourcesAndIsStored) {
  BuildPanel();
  Open();
  setting->Click_MusicOnOff();
  EXPECT_FALSE(gm.IsMusicOn());
  EXPECT_FALSE(music->enabled());
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(musicImage->sprite, off);
  EXPECT_TRUE(effect->enabled());
  EXPECT_EQ(engine::AudioListener::volume(), 1.f);
  // The click on the music button sounds through the manager's own source, which has the Sound tag
  // and so is left alone by the music switch.
  EXPECT_TRUE(manager->audioSource->isPlaying()) << "the click sounds";
}

TEST_F(Settings, TheMusicSwitchBringsBackOnlyWhatItSilenced) {
  engine::AudioSource* ambience = Loop("Howling", "Music");
  ambience->SetEnabled(false); // the level keeps it off until the mission starts
  BuildPanel();
  Open();
  EXPECT_FALSE(ambience->enabled()) << "opening with music on starts nothing";
  EXPECT_FALSE(ambience->isPlaying());
  setting->Click_MusicOnOff();
  EXPECT_FALSE(music->enabled());

  // The pause screen's own panel switches it back on.
  SoundSetting* first = setting;
  // This panel did not silence the music itself, yet its switch has to bring it back. What was
  // silenced must therefore be remembered outside a single panel, and without the ambience, which
  // was already off.
  BuildPanel();
  Open();
  EXPECT_FALSE(music->enabled()) << "stored off";
  setting->Click_MusicOnOff();
  EXPECT_TRUE(music->enabled());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(ambience->enabled()) << "it was never on";
  // The older panel now turns the music off and on again, to show that the two panels keep working
  // on the same state.
  first->Click_MusicOnOff();
  first->Click_MusicOnOff();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(ambience->isPlaying());
}

TEST_F(Settings, OpeningThePanelReappliesTheStoredSwitches) {
  gm.SetMusicOnOff(0);
  gm.SetSoundOnOff(0);
  gm.SetInvertControle(1);
  gm.SetSensitivity(6.0f);
  gm.autoFire = true;
  BuildPanel();
  auto* autoFire = panel->CreateChild("AutoFire")->AddComponent<engine::Image>();
  // The button can be assigned only after BuildPanel has made the setting, and before Open, which
  // is when its sprite is chosen.
  setting->autoFireButton = autoFire;
  EXPECT_TRUE(music->enabled()) << "the editor left them on";
  Open();
  EXPECT_FALSE(music->enabled());
  EXPECT_FALSE(effect->enabled());
  EXPECT_EQ(engine::AudioListener::volume(), 0.f);
  EXPECT_EQ(invertImage->sprite, on);
  EXPECT_EQ(autoFire->sprite, on);
  EXPECT_FLOAT_EQ(sensitivity->value(), 6.0f);

  setting->SetInvertControle();
  EXPECT_FALSE(gm.IsInvertControle());
  EXPECT_EQ(invertImage->sprite, off);
  setting->SetAutoFire();
  EXPECT_FALSE(gm.autoFire);
  EXPECT_EQ(autoFire->sprite, off);
  // The fallback of 1 is returned when nothing is stored, so a flip to off that had been saved
  // would show up here as 0.
  EXPECT_EQ(prefs.ReadInt("AutoFire", 1), 1) << "the panel's auto-fire flip is not stored";
}

TEST_F(Settings, SlidersRoundTripThroughGameManager) {
  BuildPanel();
  Open();
  sensitivity->SetValue(6.0f);
  // Called by hand, because the fixture does not connect the slider's change event to the panel.
  setting->SetSensitivity();
  EXPECT_FLOAT_EQ(gm.GetSensitivity(), 6.0f);

  auto* sliders = Make("Sliders");
  sliders->SetActive(false);
  auto* manager2 = sliders->AddComponent<SettingManager>();
  auto* sound = sliders->CreateChild("Sound")->AddComponent<engine::Slider>();
  auto* musicSlider = sliders->CreateChild("Music")->AddComponent<engine::Slider>();
  manager2->soundSlider = sound;
  manager2->MusicSlider = musicSlider;
  auto* sens = sliders->CreateChild("Sens")->AddComponent<engine::Slider>();
  // The range is widened before activation so that the stored sensitivity of 6 fits when the
  // slider is filled.
  sens->maxValue = 10;
  manager2->sensivitySlider = sens;
  sound->onValueChanged.Add([&](float) { manager2->SetSoundVolume(sound); });
  musicSlider->onValueChanged.Add([&](float) { manager2->SetMusicVolume(musicSlider); });
  sliders->SetActive(true);
  // This test has stored no volumes yet, so the sliders show the defaults of 1 for sound and 0.5
  // for music, while the sensitivity is the value saved through the other panel.
  EXPECT_FLOAT_EQ(sound->value(), 1.0f);
  EXPECT_FLOAT_EQ(musicSlider->value(), 0.5f);
  EXPECT_FLOAT_EQ(sens->value(), 6.0f);

  // Moving a slider fires the callback added above, which passes the value to the manager and on
  // to GameManager. The two values differ, so a mix-up between sound and music would show.
  sound->SetValue(0.3f);
  musicSlider->SetValue(0.9f);
  EXPECT_FLOAT_EQ(gm.GetSoundVolume(), 0.3f);
  EXPECT_FLOAT_EQ(gm.GetMusicVolume(), 0.9f);
  manager->PlayButtonSound(false);
  EXPECT_FLOAT_EQ(manager->audioSource->volume, 0.3f) << "the next effect uses the new volume";
}

} // namespace
