#pragma once
// The audio fixture with a memory store and GameManager, and a sound manager whose every list
// holds one steady test clip, so what it plays can be measured in the capture.

#include "AudioFixture.h"

#include "audio/SoundManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/store/StoreSystem.h"
#include "state/GameManager.h"

namespace testing_support {

class GameAudioFixture : public AudioFixture {
protected:
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>().prefs();
  GameManager& gm = GameManager::Instance();

  SoundManager* MakeManager() {
    auto* o = Make("SoundManager");
    o->SetTag("Sound");
    o->AddComponent<engine::AudioSource>();
    auto* m = o->AddComponent<SoundManager>();
    const auto clip = Level(0.2f);
    m->buttonClickSounds = m->popUpSounds = m->alertSounds = m->enemyAlertSounds = {clip};
    m->pickUpSounds = {clip, clip};
    return m;
  }
  // A looping source, set up before it is activated as a scene would have it.
  engine::AudioSource* Loop(const char* name, const char* tag = "Music") {
    auto* o = Make(name);
    o->SetActive(false);
    o->SetTag(tag);
    auto* s = o->AddComponent<engine::AudioSource>();
    s->clip = Level(0.5f);
    s->loop = true;
    s->playOnEnable = true;
    o->SetActive(true);
    return s;
  }
  // Peak of the capture within [from, to) seconds.
  static float PeakIn(const std::vector<float>& heard, double from, double to) {
    return Peak(heard, static_cast<size_t>(from * 48000), static_cast<size_t>(to * 48000));
  }
};

} // namespace testing_support
