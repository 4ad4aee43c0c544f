/*
 * Only ever turns the source's flags on, so clearing ignoreListnerPause later does not undo an
 * earlier activation.
 */
#include "audio/IgnoreAudioLister.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

void IgnoreAudioLister::OnActivate() {
  auto* source = object().GetComponent<engine::AudioSource>();
  if (!source) return;
  if (ignoreListnerPause) source->ignoreListenerPause = true;
  source->ignoreListenerVolume = true;
}
