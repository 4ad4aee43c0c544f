/*
 * Checks the two preferences separately, once, on the first frame; a missing key reads as 0 and
 * silences nothing. It only switches sources off and the listener volume to 0, and nothing here
 * turns them back on.
 */
#include "audio/SoundHelper.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/store/StoreSystem.h"
#include "state/PrefKeys.h"

void SoundHelper::DisableAll(const std::vector<engine::Ref<engine::AudioSource>>& sources) {
  for (auto& s : sources)
    if (s) s->SetEnabled(false);
}

void SoundHelper::OnFirstFrame() {
  const engine::PreferenceStore& prefs = engine::Prefs();
  if (prefs.ReadInt(PrefKeys::kSounds, 0) > 0) {
    if (FindAutoaudio) {
      // The search replaces a list filled in beforehand; with FindAutoaudio off, that list is used
      // as it stands.
      std::vector<engine::AudioSource*> found;
      engine().FindObjectsOfType(found);
      audioSources.assign(found.begin(), found.end());
    }
    DisableAll(audioSources);
    if (EffectOnAudioListner) engine::AudioListener::SetVolume(0);
  }
  if (prefs.ReadInt(PrefKeys::kMusic, 0) > 0) {
    if (FindWithTag) {
      std::vector<engine::SceneObject*> tagged;
      engine().FindObjectsWithTag(MusicTag, tagged);
      MusicaudioSource.clear();
      for (auto* o : tagged)
        if (auto* s = o->GetComponent<engine::AudioSource>()) MusicaudioSource.emplace_back(s);
    }
    DisableAll(MusicaudioSource);
    if (EffectOnAudioListner) engine::AudioListener::SetVolume(0);
  }
}
