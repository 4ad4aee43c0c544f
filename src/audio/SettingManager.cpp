/*
 * Copies the stored settings into the sliders on activation, and writes a slider's value back
 * through GameManager when a setter is called. Slider references may be empty: OnActivate skips
 * those, and a setter given null stores nothing.
 */
#include "audio/SettingManager.h"

#include "state/GameManager.h"

void SettingManager::OnActivate() {
  GameManager& gm = GameManager::Instance();
  if (engine::Slider* s = soundSlider.Get()) s->SetValue(gm.GetSoundVolume());
  if (engine::Slider* s = MusicSlider.Get()) s->SetValue(gm.GetMusicVolume());
  if (engine::Slider* s = sensivitySlider.Get()) s->SetValue(gm.GetSensitivity());
}

void SettingManager::SetSoundVolume(engine::Slider* slider) {
  if (slider) GameManager::Instance().SetSoundVolume(slider->value());
}

void SettingManager::SetMusicVolume(engine::Slider* slider) {
  if (slider) GameManager::Instance().SetMusicVolume(slider->value());
}

void SettingManager::SetSensitivity(engine::Slider* slider) {
  if (slider) GameManager::Instance().SetSensitivity(slider->value());
}
