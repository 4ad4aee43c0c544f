#pragma once
// SettingManager: the slider panel for sound volume, music volume and sensitivity; each slider
// event stores its value through GameManager and does nothing else.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"

class SettingManager : public engine::Component {
public:
  engine::Ref<engine::Slider> soundSlider;
  engine::Ref<engine::Slider> MusicSlider;
  engine::Ref<engine::Slider> sensivitySlider;

  // Bound to the sliders' value events, each passing its slider.
  void SetSoundVolume(engine::Slider* slider);
  void SetMusicVolume(engine::Slider* slider);
  void SetSensitivity(engine::Slider* slider);

  void OnActivate() override;
};
