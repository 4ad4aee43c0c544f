#pragma once
// The sound manager every scene places, built from the procedural clips: the shared one-shot
// source on an object tagged "Sound", and the five loops on objects tagged "Music" (each with
// IgnoreAudioLister). The general background loop starts when the scene starts; the ambiences
// start when enabled, and are enabled at once only where `ambiencesOn` asks for it.

#include "audio/SoundManager.h"

namespace engine {
class Scene;
}

struct SoundManagerRig {
  bool ambiencesOn = false; // gameplay turns them on and off through the manager's overrides
};

// Builds the manager as a root of `scene` and returns it.
SoundManager* BuildSoundManager(engine::Scene& scene, SoundManagerRig rig = {});
