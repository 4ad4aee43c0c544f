// Hit effects cost: 1,000 impacts (particles, sound, a pooled mark, a tracer) on a warm kit, and
// how much each one allocates (0 is the goal: everything comes from pools made at scene build).
#include "anim/AllocationCount.h"
#include "platform/core/Engine.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/ObjectPool.h"
#include "platform/kit/PositionalAudio.h"
#include "platform/physics/BoxCollider.h"
#include "platform/systems/GameSystems.h"

#include <benchmark/benchmark.h>

namespace {

// Fires bursts of impacts at one wall per surface tag and reports their time and heap allocations.
// The hits are prepared once and reused, so a burst builds no scene objects of its own. One
// untimed burst runs first, and the allocation counter is then read on both sides of each timed
// burst.
constexpr int kImpacts = 1000;
constexpr const char* kTags[] = {"Untagged", "Metal", "Wood", "Sand", "Flesh", "Water"};

void BM_ImpactEffects_1000(benchmark::State& state) {
  engine::Engine e;
  engine::InstallSystems(e, {});
  e.CreateObject("ObjectPool")->AddComponent<engine::ObjectPool>();
  e.CreateObject("Audio")->AddComponent<engine::PositionalAudio>();
  auto* fx = e.CreateObject("Weapon")->AddComponent<engine::ImpactEffects>();
  std::vector<engine::RaycastHit> hits;
  for (const char* tag : kTags) {
    engine::SceneObject* wall = e.CreateObject("Wall");
    wall->SetTag(tag);
    engine::RaycastHit hit;
    hit.collider = wall->AddComponent<engine::BoxCollider>();
    hit.object = wall;
    hit.transform = &wall->transform;
    hit.normal = {0, 0, -1};
    hits.push_back(hit);
  }
  // The new components get two frames before the first burst uses them.
  e.RunFrames(2, 1.f / 60.f);
  auto burst = [&] {
    for (int i = 0; i < kImpacts; ++i) {
      // The tags take turns, so of 1,000 impacts the first four tags get 167 each and the last two
      // 166.
      engine::RaycastHit& hit = hits[static_cast<size_t>(i) % hits.size()];
      // The point moves in 0.1 steps from x 0 to 4.9, then starts over, 20 times a burst.
      hit.point = {static_cast<float>(i % 50) * 0.1f, 1, -0.5f};
      fx->ImpactEffect(hit.collider, hit.point, false, false, hit.normal);
      fx->BulletMarks(hit, false);
      fx->BulletTracers({0, 0, 1}, {0, 1.5f, -5}, 20, 0, true);
    }
  };
  burst(); // warms the particle buffers
  long allocated = 0;
  for (auto _ : state) {
    const long before = anim_testing::AllocationCount();
    burst();
    allocated += anim_testing::AllocationCount() - before;
  }
  // A mean over all timed impacts: 500 allocations in each burst would read as 0.5.
  state.counters["allocs_per_impact"] =
      benchmark::Counter(static_cast<double>(allocated) / (static_cast<double>(state.iterations()) * kImpacts));
  state.SetItemsProcessed(state.iterations() * kImpacts);
}
BENCHMARK(BM_ImpactEffects_1000)->Unit(benchmark::kMicrosecond);

} // namespace
