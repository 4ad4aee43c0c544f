#include "audio/PlayAudioAfterDelay.h"

#include "platform/core/SceneObject.h"

void PlayAudioAfterDelay::OnFirstFrame() {
  audiosOurce = object().GetComponent<engine::AudioSource>();
  StartSequence("PlayLater", PlayLater());
}

engine::Sequence PlayAudioAfterDelay::PlayLater() {
  co_await engine::WaitReal(delay); // real time: neither the time scale nor a pause holds it
  if (engine::AudioSource* source = audiosOurce.Get(); source && source->enabled()) source->PlayOneShot(cliptoPlay);
}
