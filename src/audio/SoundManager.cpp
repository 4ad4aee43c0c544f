/*
 * Plays interface and event clips on one shared source and adjusts the background sources. The
 * public Play methods choose a volume and either a clip or a list; PlayRandom draws from a list,
 * and both routes end in PlayOneShot. That method overwrites the shared source's volume and ignore
 * flags on each call, so no caller can rely on what an earlier one set.
 */
#include "audio/SoundManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "state/GameManager.h"

engine::Ref<SoundManager> SoundManager::_instance;

namespace {
constexpr float kFixedEffectVolume = 0.9f; // enemy alerts and pickups ignore the sound volume

// Works both ways: passing false also removes an exemption given earlier, such as one
// IgnoreAudioLister set on the same source.
void SetIgnoreFlags(engine::AudioSource& source, bool ignoreListner) {
  source.ignoreListenerPause = ignoreListner;
  source.ignoreListenerVolume = ignoreListner;
}
} // namespace

SoundManager& SoundManager::instance() {
  // Relies on the reference testing false once the scene holding the manager is gone, so that the
  // search below runs again.
  if (_instance) return *_instance;
  engine::Engine* running = engine::Engine::current();
  if (!running) {
    // Only reached outside a running game; a detached manager has no source and plays nothing.
    static SoundManager* detached = new SoundManager(); // never attached, never destroyed
    engine::log::Error("SoundManager.instance used with no engine running");
    return *detached;
  }
  _instance = running->FindObjectOfType<SoundManager>();
  if (!_instance) {
    // Kept in the active scene rather than across loads, so the next scene's own manager
    // (with its clips and sources) is found once this scene is gone.
    engine::SceneObject* hidden = running->CreateObject("SoundManager (created)");
    _instance = hidden->AddComponent<SoundManager>();
  }
  return *_instance;
}

void SoundManager::OnCreate() {
  // A source assigned beforehand wins; the object's own is only the fallback.
  if (!audioSource) audioSource = object().GetComponent<engine::AudioSource>();
  ReAssignVolume();
}

// The setting is copied, so a later change of music volume needs another call to reach these
// sources. The shared one-shot source is left out because PlayOneShot sets its volume each time.
void SoundManager::ReAssignVolume() {
  const float music = GameManager::Instance().GetMusicVolume();
  for (auto* source : {audioSourceBG.Get(), audioSourceAirRaids.Get(), audioSourceHowling.Get(),
                       audioSourceBarking.Get(), audioSourceRain.Get()})
    if (source) source->volume = music;
}

void SoundManager::PlayOneShot(const engine::AudioClipPtr& clip, float volume, bool ignoreListner) {
  engine::AudioSource* source = audioSource.Get();
  if (!source) return;
  // Volume and flags change even when the clip is null or the source inactive, so a call that
  // plays nothing still alters the shared source.
  source->volume = volume;
  // The flags belong to the shared source: they also reach one-shots still sounding.
  SetIgnoreFlags(*source, ignoreListner);
  if (source->isActiveAndEnabled() && clip) source->PlayOneShot(clip);
}

void SoundManager::PlayRandom(const std::vector<engine::AudioClipPtr>& clips, float volume, bool ignoreListner) {
  engine::AudioSource* source = audioSource.Get();
  if (!source) return;
  // A random number is drawn only when a clip can sound, since each extra draw would move the
  // sequence that StateHash includes. An empty list still reaches PlayOneShot, with a null clip.
  const bool willPlay = source->isActiveAndEnabled() && !clips.empty();
  const engine::AudioClipPtr clip =
      willPlay ? clips[static_cast<size_t>(source->engine().random().Range(0, static_cast<int>(clips.size())))]
               : nullptr;
  PlayOneShot(clip, volume, ignoreListner);
}

void SoundManager::PlayButtonSound(bool ignoreListner) {
  PlayRandom(buttonClickSounds, GameManager::Instance().GetSoundVolume(), ignoreListner);
}

void SoundManager::PlayPopUpSound(bool ignoreListner) {
  PlayRandom(popUpSounds, GameManager::Instance().GetSoundVolume(), ignoreListner);
}

void SoundManager::PlayAlertSound(bool ignoreListner) {
  PlayRandom(alertSounds, GameManager::Instance().GetSoundVolume(), ignoreListner);
}

void SoundManager::PlayEnemyAlertSound(bool ignoreListner) {
  PlayRandom(enemyAlertSounds, kFixedEffectVolume, ignoreListner);
}

void SoundManager::PlayPIckUpSound(int soundIndex, bool ignoreListner) {
  // The size is cast to int so that a negative index compares as negative. With two clips, 0 and 1
  // pass, while -1 and 2 become a null clip.
  const bool inList = soundIndex >= 0 && soundIndex < static_cast<int>(pickUpSounds.size());
  PlayOneShot(inList ? pickUpSounds[static_cast<size_t>(soundIndex)] : nullptr, kFixedEffectVolume, ignoreListner);
}

void SoundManager::PlayCustomeSoundClip(const engine::AudioClipPtr& soundClip, bool ignoreListner) {
  PlayOneShot(soundClip, GameManager::Instance().GetSoundVolume(), ignoreListner);
}

// Unlike OverrideAmbience, this leaves the source's enabled state alone.
void SoundManager::OverRideBgSound(bool stop, bool ignoreListner) {
  engine::AudioSource* bg = audioSourceBG.Get();
  if (!bg) return;
  if (stop) bg->Stop();
  SetIgnoreFlags(*bg, ignoreListner);
}

// Enabling comes before stopping, so enable and stop together leave the source enabled but
// stopped.
void SoundManager::OverrideAmbience(engine::AudioSource* source, bool enable, bool stop, bool ignoreListner) {
  if (!source) return;
  source->SetEnabled(enable);
  if (stop) source->Stop();
  SetIgnoreFlags(*source, ignoreListner);
}

void SoundManager::OverrideHowlingBgSound(bool enable, bool stop, bool ignoreListner) {
  OverrideAmbience(audioSourceHowling.Get(), enable, stop, ignoreListner);
}

void SoundManager::OverrideirRaidsBgSound(bool enable, bool stop, bool ignoreListner) {
  OverrideAmbience(audioSourceAirRaids.Get(), enable, stop, ignoreListner);
}

void SoundManager::OverrideBarkingBgSound(bool enable, bool stop, bool ignoreListner) {
  OverrideAmbience(audioSourceBarking.Get(), enable, stop, ignoreListner);
}
