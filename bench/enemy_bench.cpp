// Enemy cost: 32 enemies hunting the player across the movement test ground, one whole frame
// (their decisions on the slow ticks, the crowd's steering, sight rays, turning, the weapon, the
// animators and the physics step that carries their limbs). `per_enemy` is the frame over 32;
// `allocs_per_frame` counts the heap allocations of a frame. BM_EnemyAI_Baseline is the same frame
// without enemies.
#include "anim/AllocationCount.h"
#include "content/EnemyScene.h"
#include "content/PlayerRig.h"
#include "content/TestGround.h"
#include "enemies/EnemySpawn.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/systems/GameSystems.h"
#include "player/FPSPlayer.h"
#include "state/GameManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kEnemies = 32;
constexpr float kFrame = 1.f / 60;

// Frames of the ground with `hunters` enemies (0: the same frame without them, the baseline).
void RunHunt(benchmark::State& state, int hunters) {
  engine::Engine e;
  engine::InstallSystems(e, {});
  GameManager::Instance().currentLevelNumber = 1;
  engine::Ref<FPSPlayer> player;
  e.scenes().Register("Hunt", [&](engine::SceneBuild& build) {
    const engine::SceneObject& start = content::testground::BuildTestGround(build.scene());
    player = &content::SpawnPlayer(build.scene(), start.transform);
    content::InstallEnemies(build, nullptr, player.Get());
    engine::AddNavMeshBake(build, {}, std::filesystem::temp_directory_path() / "outpost-navmesh", engine::LayerBit(10));
  });
  e.LoadScene("Hunt");
  e.RunFrames(2, kFrame);
  player->invulnerable = true;
  // Two rows across the far end of the yard, all charging the player at the start.
  for (int i = 0; i < hunters; ++i) {
    const glm::vec3 at(-24.f + static_cast<float>(i % 16) * 3, 0, 24.f + static_cast<float>(i / 16) * 4);
    enemies::SpawnEnemy(e.activeScene(), i % 3 ? "pistol" : "shotgun", at, 180, {.huntPlayer = true});
  }
  e.RunFrames(600, kFrame); // on the mesh, at the player, and every buffer grown
  long allocations = 0;
  for (auto _ : state) {
    const long before = anim_testing::AllocationCount();
    e.RunFrame(kFrame);
    allocations += anim_testing::AllocationCount() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (hunters > 0)
    state.counters["per_enemy"] = benchmark::Counter(static_cast<double>(state.iterations()) * hunters,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EnemyAI_32(benchmark::State& state) { RunHunt(state, kEnemies); }
BENCHMARK(BM_EnemyAI_32)->Unit(benchmark::kMicrosecond);

// The same ground, player and frame with no enemy: what BM_EnemyAI_32 adds is the difference.
void BM_EnemyAI_Baseline(benchmark::State& state) { RunHunt(state, 0); }
BENCHMARK(BM_EnemyAI_Baseline)->Unit(benchmark::kMicrosecond);

} // namespace
