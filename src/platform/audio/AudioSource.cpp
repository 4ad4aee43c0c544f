/*
 * Turns calls on a source into requests to the mixer, which does the playing and keeps its state.
 * Starting a sound needs an active, enabled source, while stopping, pausing and asking only need
 * an AudioSystem.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace engine {

AudioSystem* AudioSource::system() const {
  // A source that is not active and enabled plays nothing, as a disabled source is silent.
  return isActiveAndEnabled() ? AudioSystem::Of(engine()) : nullptr;
}

void AudioSource::Play() {
  // The current mixed count is the next frame to be mixed, so the sound starts with the next
  // block. The last argument is true for the main clip and false for one-shots.
  if (auto* audio = system()) audio->mixer().Start(*this, clip, audio->mixedFrames(), 1, true);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (auto* audio = system()) audio->mixer().Start(*this, oneShot, audio->mixedFrames(), volumeScale, false);
}

void AudioSource::PlayScheduled(double dspTime) {
  if (auto* audio = system()) audio->mixer().Start(*this, clip, audio->FrameAt(dspTime), 1, true);
}

void AudioSource::Stop() {
  // Bypasses system(), so sounds can be stopped whether or not the source is still active.
  if (auto* audio = AudioSystem::Of(engine())) audio->mixer().StopAll(*this);
}

void AudioSource::Pause() {
  if (auto* audio = AudioSystem::Of(engine())) audio->mixer().SetPaused(*this, true);
}

void AudioSource::UnPause() {
  if (auto* audio = AudioSystem::Of(engine())) audio->mixer().SetPaused(*this, false);
}

bool AudioSource::isPlaying() const {
  auto* audio = AudioSystem::Of(engine());
  return audio && audio->mixer().IsPlaying(*this);
}

float AudioSource::time() const {
  auto* audio = AudioSystem::Of(engine());
  return audio ? audio->mixer().MainTime(*this) : 0.f;
}

void AudioSource::OnActivate() {
  if (playOnEnable && clip) Play();
}

void AudioSource::OnDeactivate() { Stop(); }

} // namespace engine
