// The player's cost: one frame of the full player rig (input, look, movement, player, aim, weapons,
// mount, camera) walking and turning on the movement test ground, physics world included; and one
// shot of a rifle.
#include "anim/AllocationCount.h"
#include "content/PlayerRig.h"
#include "content/TestGround.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"
#include "player/WeaponBehavior.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kLegFrames = 300; // five seconds one way along the open lane, then back

void BM_PlayerRig_Frame(benchmark::State& state) {
  engine::Engine engine;
  engine.AddSystem<engine::StoreSystem>();
  engine.AddSystem<engine::PhysicsWorld>();
  auto& input = engine.AddSystem<engine::InputSystem>(engine);
  engine.AddSystem<engine::UiSystem>();
  engine.AddSystem<engine::AudioSystem>(engine);
  engine.scenes().Register("PlayerGround", [](engine::SceneBuild& build) {
    content::SpawnPlayer(build.scene(), content::testground::BuildTestGround(build.scene()).transform);
  });
  engine.LoadScene("PlayerGround");
  engine.RunFrames(60, kFrame);
  engine::TouchInputRig& rig = input.rig();
  int frame = 0;
  for (auto _ : state) {
    const bool out = (frame / kLegFrames) % 2 == 0;
    rig.SetButton(engine::input::kForward, engine::InputSource::Bot, out);
    rig.SetButton(engine::input::kBack, engine::InputSource::Bot, !out);
    rig.AddAxisDelta(engine::input::kMouseX, (frame % 120 < 60) ? 0.2f : -0.2f); // a sweep of the view
    engine.RunFrame(kFrame);
    ++frame;
  }
}
BENCHMARK(BM_PlayerRig_Frame);

} // namespace

namespace {

// One shot of the automatic rifle (weapon 12) down the open lane into the far wall: the decision,
// the sound scheduled on the mixer, the pellet's cast, the hit, the impact effects and mark, the
// kick, the flash, the shell and the tracer. Compare with BM_Raycast_Engine: the cast itself is
// one engine raycast. A frame runs (untimed) every 32 shots, so sounds and effects drain.
void BM_WeaponShot_Rifle(benchmark::State& state) {
  constexpr int kRifle = 12, kShotsAFrame = 32;
  engine::Engine engine;
  engine.AddSystem<engine::StoreSystem>();
  engine.AddSystem<engine::PhysicsWorld>();
  engine.AddSystem<engine::InputSystem>(engine);
  engine.AddSystem<engine::UiSystem>();
  engine.AddSystem<engine::AudioSystem>(engine);
  engine.scenes().Register("PlayerGround", [](engine::SceneBuild& build) {
    content::SpawnPlayer(build.scene(), content::testground::BuildTestGround(build.scene()).transform);
  });
  engine.LoadScene("PlayerGround");
  engine.RunFrames(150, kFrame);
  auto* inventory = engine.FindObjectOfType<engine::WeaponInventory>();
  inventory->SelectWeapon(kRifle);
  engine.RunFrames(120, kFrame);
  WeaponBehavior& rifle = *inventory->WeaponAt(kRifle);
  // Answers whether the shot left.
  auto shoot = [&rifle] {
    rifle.bulletsLeft = rifle.bulletsPerClip;
    rifle.lastFireTime = rifle.nextFireTime = -10; // a fresh streak: the shot leaves at once
    rifle.Fire();
    return rifle.bulletsLeft == rifle.bulletsPerClip - 1;
  };
  for (int i = 0; i < 2 * kShotsAFrame; ++i) shoot(); // warms the pools
  engine.RunFrame(kFrame);
  long allocated = 0, fired = 0;
  int n = 0;
  for (auto _ : state) {
    const long count = anim_testing::AllocationCount();
    fired += shoot() ? 1 : 0;
    allocated += anim_testing::AllocationCount() - count;
    if (++n % kShotsAFrame == 0) {
      state.PauseTiming();
      engine.RunFrame(kFrame);
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_shot"] =
      benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(state.iterations()));
  state.counters["shots_fired"] =
      benchmark::Counter(static_cast<double>(fired) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WeaponShot_Rifle);

} // namespace
