#pragma once
// The player rig on the movement test ground, both from the shipped builders, headless: a memory
// store, the physics world, the input rig driven by the test, the UI and the mixer, whose output a
// test may capture: swap a clip for a steady tone of its own length, and what was heard tells which
// clip played and how often.

#include "support/HeadlessEngine.h"

#include "content/PlayerRig.h"
#include "content/TestGround.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/AimController.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/LookController.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponBehavior.h"
#include "state/GameManager.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace testing_support {

class PlayerGround : public HeadlessEngine {
protected:
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>().prefs();
  engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
  engine::InputSystem& input = engine.AddSystem<engine::InputSystem>(engine);
  engine::UiSystem& ui = engine.AddSystem<engine::UiSystem>();
  engine::AudioSystem& audio = engine.AddSystem<engine::AudioSystem>(engine);
  GameManager& game = GameManager::Instance();
  engine::Ref<FPSPlayer> player;

  PlayerGround() {
    // The training dummy stands in front of the start: a test fires when it means to, never by
    // itself (the auto-fire tests turn it on).
    game.SetAutoFire(0);
    engine.scenes().Register("PlayerGround", [this](engine::SceneBuild& build) {
      const engine::SceneObject& start = content::testground::BuildTestGround(build.scene());
      player = &content::SpawnPlayer(build.scene(), start.transform);
    });
  }

  // Loads the ground with the player at its start point and runs its first frame.
  FPSPlayer& Load() {
    engine.LoadScene("PlayerGround");
    Step(2); // the switch, then the first frame
    return *player;
  }

  engine::MovementController& movement() const { return *player->FPSWalkerComponent; }
  engine::LookController& look() const { return *player->MouseLookComponent; }
  engine::WeaponInventory& inventory() const { return *player->PlayerWeaponsComponent; }
  engine::CameraRig& cameraRig() const { return *player->CameraControlComponent; }
  engine::Camera& camera() const { return *cameraRig().mainCamera; }
  glm::vec3 position() const { return player->transform().position(); }

  // Puts the player's feet at `at`, facing along +Z, and lets it settle a frame.
  void PlaceAt(glm::vec3 at) {
    player->transform().SetPositionAndRotation(at, glm::quat(1, 0, 0, 0));
    Step();
  }

  // The controls, as the on-screen controls and the keyboard drive them.
  void Hold(std::string_view button, bool held = true) {
    input.rig().SetButton(button, engine::InputSource::Script, held);
  }
  void Tap(std::string_view button) {
    Hold(button);
    Step();
    Hold(button, false);
    Step();
  }
  void Stick(std::string_view axis, float value) { input.rig().SetAxis(axis, engine::InputSource::Script, value); }
  void Turn(std::string_view axis, float delta) { input.rig().AddAxisDelta(axis, delta); }

  // Listening.
  TempFolder folder;
  // A steady tone of `seconds`.
  static engine::AudioClipPtr Tone(float seconds) {
    return engine::MakeClip("tone", 48000, 1, std::vector<float>(static_cast<size_t>(seconds * 48000), 0.5f));
  }
  // Loads the ground and starts capturing what is heard; footsteps are kept quiet.
  FPSPlayer& LoadListening() {
    FPSPlayer& p = Load();
    movement().footstepClip = nullptr;
    audio.StartCapture(folder.path() / "heard.wav");
    return p;
  }
  // The left channel of everything mixed since LoadListening.
  std::vector<float> Heard() {
    audio.StopCapture();
    std::vector<float> left;
    if (auto clip = engine::ReadWav(folder.path() / "heard.wav"))
      for (size_t i = 0; i < clip->samples.size(); i += 2) left.push_back(clip->samples[i]);
    return left;
  }
  // Seconds of sound in `heard`.
  static double AudibleSeconds(const std::vector<float>& heard) {
    size_t n = 0;
    for (float s : heard) n += std::fabs(s) > 1e-3f ? 1 : 0;
    return static_cast<double>(n) / 48000;
  }
  // How many separate sounds `heard` holds (starts after silence).
  static int Sounds(const std::vector<float>& heard) {
    int count = 0;
    for (size_t i = 0; i < heard.size(); ++i)
      if (std::fabs(heard[i]) > 1e-3f && (i == 0 || std::fabs(heard[i - 1]) <= 1e-3f)) ++count;
    return count;
  }
};

} // namespace testing_support
