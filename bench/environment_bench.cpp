// Building a place the way a scene load does: its objects, colliders and renderers, and its
// navmesh read from the cache (…/1) beside the same build baking the navmesh afresh (…/0).
#include "content/EnvironmentBuilder.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// One place built into a fresh engine; true when the scene came up with its navmesh.
bool BuildOnce(const content::EnvironmentData& env, const std::filesystem::path& cache) {
  engine::Engine engine;
  engine.AddSystem<engine::PhysicsWorld>();
  auto& nav = engine.AddSystem<engine::NavSystem>();
  engine.scenes().Register("Place", [&](engine::SceneBuild& build) { content::AddEnvironment(build, env, cache); });
  if (!engine.LoadScene("Place")) return false;
  engine.RunFrames(1, 1.f / 60);
  return nav.mesh() != nullptr;
}

void BM_EnvironmentBuild(benchmark::State& state) {
  const std::string_view name = content::kEnvironmentNames[state.range(0)];
  const bool cached = state.range(1) != 0;
  auto env = content::LoadEnvironment(name);
  if (!env) {
    state.SkipWithError("the place does not load");
    return;
  }
  const std::filesystem::path cache = std::filesystem::temp_directory_path() / "outpost-bench-navmesh";
  std::filesystem::create_directories(cache);
  BuildOnce(*env, cache); // textures made and the navmesh stored
  for (auto _ : state) {
    if (!cached) {
      state.PauseTiming();
      std::filesystem::remove_all(cache);
      std::filesystem::create_directories(cache);
      state.ResumeTiming();
    }
    if (!BuildOnce(*env, cache)) state.SkipWithError("no navmesh");
  }
  state.SetLabel(std::string(name));
}
BENCHMARK(BM_EnvironmentBuild)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->ArgNames({"place", "cached"})
    ->Unit(benchmark::kMillisecond);

} // namespace
