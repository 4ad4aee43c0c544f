/*
 * Keeps one volume and pause pair for the whole process, and adds or removes each listener in its
 * engine's AudioSystem as it activates or deactivates. Reads take the settings directly, while
 * writes go through Writable, which arranges their reset.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Singletons.h"

namespace engine {

namespace {

struct ListenerSettings {
  float volume = 1;
  bool paused = false;
  bool resetRegistered = false;
};

ListenerSettings& Settings() {
  static ListenerSettings settings;
  return settings;
}

// The settings are global like the game expects, and go back to their defaults with the engine.
ListenerSettings& Writable() {
  auto& s = Settings();
  if (!s.resetRegistered) {
    s.resetRegistered = true;
    // The reset clears resetRegistered too, so the first write after it registers the reset again.
    Singletons::Register([] { Settings() = {}; });
  }
  return s;
}

} // namespace

float AudioListener::volume() { return Settings().volume; }
void AudioListener::SetVolume(float volume) { Writable().volume = volume; }
bool AudioListener::pause() { return Settings().paused; }
void AudioListener::SetPause(bool paused) { Writable().paused = paused; }

void AudioListener::OnActivate() {
  if (auto* audio = AudioSystem::Of(engine())) audio->AddListener(*this);
}

void AudioListener::OnDeactivate() {
  if (auto* audio = AudioSystem::Of(engine())) audio->RemoveListener(*this);
}

} // namespace engine
