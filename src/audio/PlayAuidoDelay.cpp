/*
 * Plays first and waits afterwards, fetching the source anew on each pass, so an empty reference
 * skips only the sound.
 */
#include "audio/PlayAuidoDelay.h"

#include "platform/core/SceneObject.h"

void PlayAuidoDelay::OnFirstFrame() {
  audiosOurce = object().GetComponent<engine::AudioSource>();
  StartSequence("PlayForever", PlayForever());
}

engine::Sequence PlayAuidoDelay::PlayForever() {
  for (;;) {
    if (engine::AudioSource* source = audiosOurce.Get()) source->PlayOneShot(cliptoPlay);
    co_await engine::WaitReal(delay);
  }
}
