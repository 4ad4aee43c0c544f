// The player's cost: one frame of the full player rig (input, look, movement, player, aim, weapons,
// mount, camera) walking and turning on the movement test ground, physics world included.
#include "content/PlayerRig.h"
#include "content/TestGround.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"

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
