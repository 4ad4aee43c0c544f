// Navigation costs: path queries beside raw Detour on the same mesh, a crowd update, and a bake.
#include "platform/core/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSystem.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Compares the engine's path queries with plain Detour calls on one shared mesh, and also times a
// crowd update and a full bake. TheArena supplies the geometry, the mesh and the point pairs to
// all four benchmarks. Both path benchmarks walk the same pairs in the same order and report mean
// corners per path, so differing counts would show that they do not do equal work.
constexpr int kPairs = 128;

// A 100 m arena with 40 box obstacles, and start/end pairs on its free floor.
struct Arena {
  engine::TriangleMesh geometry;
  std::shared_ptr<engine::NavMesh> mesh;
  std::vector<glm::vec3> starts, ends;

  Arena() {
    // The fixed seed gives the same obstacles and pairs on each run of a build, which keeps
    // results comparable.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-45, 45), size(2, 5);
    // The second argument holds half sizes: the floor's top lies at y 0 and the obstacles below
    // reach from 0 to 2.
    geometry.AddBox({0, -0.5f, 0}, {50, 0.5f, 50});
    for (int i = 0; i < 40; ++i) geometry.AddBox({pos(rng), 1, pos(rng)}, {size(rng) / 2, 1, size(rng) / 2});
    mesh = engine::NavMesh::Bake(geometry, {});
    glm::vec3 a, b;
    // Draws until both points of a pair lie within 0.5 of the mesh. They are stored together, so
    // starts[i] and ends[i] belong to one pair.
    while (static_cast<int>(starts.size()) < kPairs)
      if (mesh->SamplePosition({pos(rng), 0, pos(rng)}, 0.5f, a) &&
          mesh->SamplePosition({pos(rng), 0, pos(rng)}, 0.5f, b)) {
        starts.push_back(a);
        ends.push_back(b);
      }
  }
};

// The arena is built on the first call; each benchmark calls this before its timed loop, so that
// bake is not measured.
const Arena& TheArena() {
  static const Arena arena;
  return arena;
}

void BM_NavPath_Engine(benchmark::State& state) {
  const Arena& a = TheArena();
  std::vector<glm::vec3> corners;
  corners.reserve(256);
  size_t i = 0, total = 0;
  for (auto _ : state) {
    a.mesh->FindPath(a.starts[i], a.ends[i], corners);
    total += corners.size();
    i = (i + 1) % kPairs;
  }
  state.counters["corners"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavPath_Engine);

void BM_NavPath_DetourRaw(benchmark::State& state) {
  const Arena& a = TheArena();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(a.mesh->impl().nav, 2048);
  dtQueryFilter filter;
  filter.setIncludeFlags(engine::kWalkableFlag);
  const float extents[3] = {2, 4, 2};
  std::vector<dtPolyRef> polys(engine::kMaxPathPolys);
  // Each corner takes three floats.
  std::vector<float> straight(engine::kMaxPathPolys * 3);
  size_t i = 0, total = 0;
  for (auto _ : state) {
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    query->findNearestPoly(&a.starts[i].x, extents, &filter, &startRef, startPos);
    query->findNearestPoly(&a.ends[i].x, extents, &filter, &endRef, endPos);
    int npolys = 0, ncorners = 0;
    query->findPath(startRef, endRef, startPos, endPos, &filter, polys.data(), &npolys, engine::kMaxPathPolys);
    // When the goal cannot be reached, findPath ends at the nearest polygon it got to. Moving the
    // end point onto that polygon keeps the straight path inside the corridor.
    if (npolys > 0 && polys[static_cast<size_t>(npolys - 1)] != endRef)
      query->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], endPos, endPos, nullptr);
    query->findStraightPath(startPos, endPos, polys.data(), npolys, straight.data(), nullptr, nullptr, &ncorners,
                            engine::kMaxPathPolys);
    total += static_cast<size_t>(ncorners);
    i = (i + 1) % kPairs;
  }
  dtFreeNavMeshQuery(query);
  state.counters["corners"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavPath_DetourRaw);

// One crowd update with 100 agents walking across the arena (new goals every two seconds).
void BM_NavCrowd_100Agents(benchmark::State& state) {
  const Arena& a = TheArena();
  engine::Engine e;
  auto& nav = e.AddSystem<engine::NavSystem>();
  nav.SetMesh(a.mesh);
  std::vector<engine::NavAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    engine::SceneObject* o = e.CreateObject("Agent");
    o->transform.SetPosition(a.starts[static_cast<size_t>(i)]);
    agents.push_back(o->AddComponent<engine::NavAgent>());
  }
  int tick = 0;
  for (auto _ : state) {
    // tick has already gone up when the goals are picked: agent 0 heads for ends[1] at first and
    // for ends[121] after 120 updates.
    if (tick++ % 120 == 0)
      for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->SetDestination(a.ends[(i + static_cast<size_t>(tick)) % kPairs]);
    nav.Tick(1.f / 60);
  }
  // Counts the agents still on the mesh at the end, as a check that the crowd was really being
  // simulated.
  state.counters["onMesh"] =
      static_cast<double>(std::count_if(agents.begin(), agents.end(), [](auto* g) { return g->isOnNavMesh(); }));
}
BENCHMARK(BM_NavCrowd_100Agents)->Unit(benchmark::kMicrosecond);

void BM_NavBake_Arena(benchmark::State& state) {
  const Arena& a = TheArena();
  for (auto _ : state) benchmark::DoNotOptimize(engine::NavMesh::Bake(a.geometry, {}));
  state.counters["polygons"] = a.mesh->polygonCount();
}
BENCHMARK(BM_NavBake_Arena)->Unit(benchmark::kMillisecond);

} // namespace
