/*
 * Applies the stored settings to sources, listener and widgets when the panel activates; the Click
 * and Set methods then change them and write the new value to GameManager. Music is silenced
 * source by source and remembered for MusicOn, while sound also turns down the global listener
 * volume. The On and Off steps look up their sources themselves, so they need no earlier call.
 */
#include "audio/SoundSetting.h"

#include "audio/SoundManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "state/GameManager.h"

#include <algorithm>

// Uses the plain On and Off steps, not the Click methods, which would flip the stored settings
// instead of applying them.
void SoundSetting::OnActivate() {
  GameManager& gm = GameManager::Instance();
  if (engine::Slider* s = sensiTivity.Get()) s->SetValue(gm.GetSensitivity());
  const bool musicOn = gm.IsMusicOn(), soundOn = gm.IsSoundOn();
  musicOn ? MusicOn() : MusicOff();
  ShowSprite(musicButton.Get(), musicOn ? 0 : 1);
  soundOn ? SoundOn() : SoundOff();
  ShowSprite(soundButton.Get(), soundOn ? 0 : 1);
  ShowSprite(invertControleButton.Get(), gm.IsInvertControle() ? 0 : 1);
  SetAutoFireUi(gm.autoFire);
}

void SoundSetting::FindTagged(const char* tag, std::vector<engine::Ref<engine::AudioSource>>& into) {
  // A search that finds nothing leaves the list empty, so the next call searches again.
  if (!into.empty()) return; // once per lifetime: sources made later are not picked up
  std::vector<engine::SceneObject*> tagged;
  engine().FindObjectsWithTag(tag, tagged);
  for (auto* o : tagged)
    if (auto* s = o->GetComponent<engine::AudioSource>()) into.emplace_back(s);
}

void SoundSetting::FindMusicSources() { FindTagged("Music", musicAudioSource); }
void SoundSetting::FindSoundSources() { FindTagged("Sound", soundSAudioSource); }

std::vector<engine::Ref<engine::AudioSource>> SoundSetting::silencedMusic_;

// Only what the switch silenced comes back: a loop the level had off (an ambience before the
// mission starts) stays off when the panel opens or music is switched on.
void SoundSetting::MusicOn() {
  FindMusicSources();
  // Music must ignore the listener volume, or SoundOff, which sets it to 0, would mute the music
  // too.
  for (auto& s : musicAudioSource)
    if (s) s->ignoreListenerVolume = true;
  for (auto& s : silencedMusic_)
    if (s) s->SetEnabled(true);
  silencedMusic_.clear();
}

void SoundSetting::MusicOff() {
  FindMusicSources();
  // The list is static and outlives the panel, so references to destroyed sources are dropped
  // before more are added.
  std::erase_if(silencedMusic_, [](const engine::Ref<engine::AudioSource>& s) { return !s; });
  for (auto& s : musicAudioSource) {
    if (!s || !s->enabled()) continue;
    // Only a source that is playing is remembered, and only once. One that is enabled but not
    // playing is still disabled below, and MusicOn does not bring it back.
    if (s->isPlaying() && std::find(silencedMusic_.begin(), silencedMusic_.end(), s) == silencedMusic_.end())
      silencedMusic_.push_back(s);
    s->SetEnabled(false);
  }
}

void SoundSetting::SoundOn() {
  FindSoundSources();
  for (auto& s : soundSAudioSource)
    if (s) s->SetEnabled(true);
  engine::AudioListener::SetVolume(1);
}

void SoundSetting::SoundOff() {
  FindSoundSources();
  for (auto& s : soundSAudioSource)
    if (s) s->SetEnabled(false);
  engine::AudioListener::SetVolume(0);
}

void SoundSetting::Click_MusicOnOff() {
  GameManager& gm = GameManager::Instance();
  if (gm.IsMusicOn()) {
    MusicOff();
    ShowSprite(musicButton.Get(), 1);
    gm.SetMusicOnOff(0);
  } else {
    MusicOn();
    ShowSprite(musicButton.Get(), 0);
    gm.SetMusicOnOff(1);
  }
  SoundManager::instance().PlayButtonSound(false);
}

void SoundSetting::Click_SoundOnOff() {
  GameManager& gm = GameManager::Instance();
  if (gm.IsSoundOn()) {
    SoundOff();
    ShowSprite(soundButton.Get(), 1);
    gm.SetSoundOnOff(0);
  } else {
    SoundOn();
    ShowSprite(soundButton.Get(), 0);
    gm.SetSoundOnOff(1);
  }
  SoundManager::instance().PlayButtonSound(false); // silent when sound was just switched off
}

void SoundSetting::SetSensitivity() {
  if (engine::Slider* s = sensiTivity.Get()) GameManager::Instance().SetSensitivity(s->value());
  SoundManager::instance().PlayButtonSound(false);
}

void SoundSetting::SetInvertControle() {
  GameManager& gm = GameManager::Instance();
  // Read before the setting changes, because both the new value and the sprite come from the old
  // state: when it was on, 0 is stored and sprite 1 is shown.
  const bool wasOn = gm.IsInvertControle();
  gm.SetInvertControle(wasOn ? 0 : 1);
  ShowSprite(invertControleButton.Get(), wasOn ? 1 : 0);
  SoundManager::instance().PlayButtonSound(false);
}

void SoundSetting::SetAutoFire() {
  // Only the level's field flips; the stored automatic-fire setting belongs to the input mapping.
  GameManager& gm = GameManager::Instance();
  gm.autoFire = !gm.autoFire;
  SetAutoFireUi(gm.autoFire);
}

void SoundSetting::SetAutoFireUi(bool autofire) { ShowSprite(autoFireButton.Get(), autofire ? 0 : 1); }

void SoundSetting::ShowSprite(engine::Image* image, int index) {
  // An index past the end leaves the image as it is: with one sprite in the list, index 1 changes
  // nothing.
  if (image && index < static_cast<int>(onOffSprites.size())) image->sprite = onOffSprites[static_cast<size_t>(index)];
}

void SoundSetting::ShowSprite(engine::Button* button, int index) {
  if (button) ShowSprite(button->object().GetComponent<engine::Image>(), index);
}
