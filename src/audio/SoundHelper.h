#pragma once
// SoundHelper: a start-up silencer. Before its first frame it disables every audio source of the
// scene when the preference "Sounds" is above 0, and the music sources when "Music" is above 0,
// muting the listener in either case when EffectOnAudioListner is set. Note that the settings
// panels store "Music" as 1 for music on, so this reading runs opposite to theirs; a scene that
// places it decides which sense it wants.

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

class SoundHelper : public engine::Component {
public:
  bool FindWithTag = false;
  std::string MusicTag = "Music";
  std::vector<engine::Ref<engine::AudioSource>> MusicaudioSource;
  bool FindAutoaudio = true;
  std::vector<engine::Ref<engine::AudioSource>> audioSources;
  bool EffectOnAudioListner = false;

  void OnFirstFrame() override;

private:
  static void DisableAll(const std::vector<engine::Ref<engine::AudioSource>>& sources);
};
