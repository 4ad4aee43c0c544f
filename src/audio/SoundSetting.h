#pragma once
// SoundSetting: the toggle panel for music, sound effects, look sensitivity, inverted look and
// automatic fire. Music and effect sources are found by the tags "Music" and "Sound"; muting
// effects also sets the listener volume to 0, and music that is on ignores that volume. Switching
// music on brings back only the loops that switching it off silenced.

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

#include <vector>

class SoundSetting : public engine::Component {
public:
  engine::Ref<engine::Slider> sensiTivity;
  engine::Ref<engine::Button> invertControleButton;
  engine::Ref<engine::Image> autoFireButton;
  engine::Ref<engine::Button> soundButton;
  std::vector<engine::Ref<engine::AudioSource>> soundSAudioSource; // filled on first use
  engine::Ref<engine::Button> musicButton;
  std::vector<engine::Ref<engine::AudioSource>> musicAudioSource; // filled on first use
  std::vector<engine::SpritePtr> onOffSprites;                    // 0 on, 1 off

  // Bound to the panel's buttons and slider.
  void Click_MusicOnOff();
  void Click_SoundOnOff();
  void SetSensitivity();
  void SetInvertControle();
  void SetAutoFire();

  // The steps behind them.
  void MusicOn();
  void MusicOff();
  void SoundOn();
  void SoundOff();
  void FindMusicSources();
  void FindSoundSources();
  void SetAutoFireUi(bool autofire);

  void OnActivate() override;

private:
  // The music sources the music switch silenced while they played, shared by every panel (the
  // menu's and the pause screen's); a destroyed source drops out.
  static std::vector<engine::Ref<engine::AudioSource>> silencedMusic_;

  void FindTagged(const char* tag, std::vector<engine::Ref<engine::AudioSource>>& into);
  void ShowSprite(engine::Image* image, int index);
  void ShowSprite(engine::Button* button, int index);
};
