#pragma once
// AudioSource: a component that plays clips from its object's position. One main clip (Play,
// PlayScheduled) plus any number of overlapping one-shots; the mixer reads the fields below every
// block, so changes reach sounds that are already playing.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSystem;

enum class RolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
public:
  AudioClipPtr clip;         // the main clip for Play and PlayScheduled
  float volume = 1;          // 0..1
  float pitch = 1;           // playback speed; 0 holds the sound
  float panStereo = 0;       // -1 left .. 1 right, for the 2-D part
  bool loop = false;         // the main clip repeats
  bool mute = false;         // silent, but keeps playing
  bool playOnEnable = false; // enabling the source plays the main clip
  float spatialBlend = 0;    // 0 = 2-D, 1 = fully 3-D
  float minDistance = 1;     // 3-D roll-off starts beyond this distance
  float maxDistance = 500;   // and ends at this distance
  RolloffMode rolloffMode = RolloffMode::Logarithmic;
  bool ignoreListenerVolume = false; // plays through a listener volume of 0
  bool ignoreListenerPause = false;  // keeps playing while the listener is paused

  // Plays the main clip from its start now (replacing the main clip's earlier play).
  void Play();
  // Plays `clip` once on top of whatever this source is playing, at volume × volumeScale.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
  // Plays the main clip from its start at this time of the audio clock (see AudioSystem::dspTime).
  void PlayScheduled(double dspTime);
  // Stops the main clip and every one-shot of this source.
  void Stop();
  // Holds every sound of this source where it is; UnPause resumes them.
  void Pause();
  void UnPause();
  // Whether any sound of this source is playing or waiting for its scheduled start.
  bool isPlaying() const;
  // Seconds into the main clip (at its own rate), 0 when it is not playing.
  float time() const;

  void OnActivate() override;
  void OnDeactivate() override;

private:
  AudioSystem* system() const;
};

} // namespace engine
