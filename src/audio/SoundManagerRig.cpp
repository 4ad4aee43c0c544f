/*
 * Builds the scene's sound object in code: an inactive root with the one-shot source and the
 * manager, then five child loops whose sources go into the manager's fields. Clips are looked up
 * by name through the engine's audio system. The root is activated only after the last field is
 * set.
 */
#include "audio/SoundManagerRig.h"

#include "audio/IgnoreAudioLister.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace {

namespace names = engine::clipnames;

// Gives null when there is no audio system, so the same objects are still built, only without
// clips.
engine::AudioClipPtr Clip(const engine::AudioSystem* audio, const char* name) {
  return audio ? audio->clips().Get(name) : nullptr;
}

// Every loop gets playOnEnable, so `enabled` decides whether it may start with the scene or waits
// until something enables its source.
engine::AudioSource* MakeLoop(engine::SceneObject& manager, const engine::AudioSystem* audio, const char* name,
                              const char* clipName, bool enabled) {
  engine::SceneObject* o = manager.CreateChild(name);
  o->SetTag("Music");
  auto* source = o->AddComponent<engine::AudioSource>();
  source->clip = Clip(audio, clipName);
  source->loop = true;
  source->playOnEnable = true;
  source->SetEnabled(enabled);
  o->AddComponent<IgnoreAudioLister>();
  return source;
}

} // namespace

SoundManager* BuildSoundManager(engine::Scene& scene, SoundManagerRig rig) {
  const engine::AudioSystem* audio = engine::AudioSystem::Of(scene.engine());
  engine::SceneObject* root = scene.CreateObject("SoundManager");
  root->SetActive(false); // filled in before it is created, also when the scene is running
  root->SetTag("Sound");
  auto* effects = root->AddComponent<engine::AudioSource>();
  auto* manager = root->AddComponent<SoundManager>();
  manager->audioSource = effects;
  manager->buttonClickSounds = {Clip(audio, names::kUiClick)};
  manager->popUpSounds = {Clip(audio, names::kUiPopUp)};
  manager->alertSounds = {Clip(audio, names::kAlert)};
  manager->pickUpSounds = {Clip(audio, names::kPickUpInjection), Clip(audio, names::kPickUpDrink)};
  manager->enemyAlertSounds = {Clip(audio, names::kEnemyAlert)};
  // Enabled whatever the rig says; the four loops below follow ambiencesOn, which is false by
  // default.
  manager->audioSourceBG = MakeLoop(*root, audio, "Background", names::kBackground, true);
  manager->audioSourceAirRaids = MakeLoop(*root, audio, "AirRaids", names::kAirRaid, rig.ambiencesOn);
  manager->audioSourceHowling = MakeLoop(*root, audio, "Howling", names::kHowling, rig.ambiencesOn);
  manager->audioSourceBarking = MakeLoop(*root, audio, "Barking", names::kBarking, rig.ambiencesOn);
  manager->audioSourceRain = MakeLoop(*root, audio, "Rain", names::kRain, rig.ambiencesOn);
  root->SetActive(true);
  return manager;
}
