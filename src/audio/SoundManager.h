#pragma once
// SoundManager: the game's one place for interface and event sounds, played as overlapping
// one-shots on a shared source at the player's sound volume, and the five background loops
// (general, air raids, howling, barking, rain) at the music volume.

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

class SoundManager : public engine::Component {
public:
  // The manager of the running scenes: the stored one, else one found in the scenes, else a new
  // silent one on a hidden object of the active scene (so it goes with that scene).
  static SoundManager& instance();

  std::vector<engine::AudioClipPtr> buttonClickSounds;
  std::vector<engine::AudioClipPtr> popUpSounds;
  std::vector<engine::AudioClipPtr> alertSounds;
  std::vector<engine::AudioClipPtr> pickUpSounds; // 0 injection, 1 drink
  std::vector<engine::AudioClipPtr> enemyAlertSounds;
  engine::Ref<engine::AudioSource> audioSource; // the shared one-shot source
  engine::Ref<engine::AudioSource> audioSourceBG;
  engine::Ref<engine::AudioSource> audioSourceAirRaids;
  engine::Ref<engine::AudioSource> audioSourceHowling;
  engine::Ref<engine::AudioSource> audioSourceBarking;
  engine::Ref<engine::AudioSource> audioSourceRain;

  // One random clip of the list at the sound volume; ignoreListner lets it through mute and pause.
  void PlayButtonSound(bool ignoreListner);
  void PlayPopUpSound(bool ignoreListner);
  void PlayAlertSound(bool ignoreListner);
  // One random enemy alert at the fixed volume 0.9.
  void PlayEnemyAlertSound(bool ignoreListner);
  // pickUpSounds[soundIndex] at the fixed volume 0.9 (nothing for an index outside the list).
  void PlayPIckUpSound(int soundIndex, bool ignoreListner);
  // Any clip at the sound volume.
  void PlayCustomeSoundClip(const engine::AudioClipPtr& soundClip, bool ignoreListner);

  // Stops the background loop when `stop`, then sets its ignore flags.
  void OverRideBgSound(bool stop, bool ignoreListner);
  // Enables or disables the ambience source, stops it when `stop`, then sets its ignore flags.
  void OverrideHowlingBgSound(bool enable, bool stop, bool ignoreListner);
  void OverrideirRaidsBgSound(bool enable, bool stop, bool ignoreListner);
  void OverrideBarkingBgSound(bool enable, bool stop, bool ignoreListner);
  void OverRideMusicVolume() {}
  // Sets each background source to the stored music volume.
  void ReAssignVolume();

  void OnCreate() override;

private:
  static engine::Ref<SoundManager> _instance;
  void PlayOneShot(const engine::AudioClipPtr& clip, float volume, bool ignoreListner);
  void PlayRandom(const std::vector<engine::AudioClipPtr>& clips, float volume, bool ignoreListner);
  void OverrideAmbience(engine::AudioSource* source, bool enable, bool stop, bool ignoreListner);
};
