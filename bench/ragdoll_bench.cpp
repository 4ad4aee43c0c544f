// Ragdoll cost: one physics step of 16 soldiers falling and settling on a floor.
#include "content/SoldierBody.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRagdolls = 16;
constexpr int kSettleSteps = 150; // three seconds: from the push until they lie still

std::vector<engine::SceneObject*> Drop(engine::Engine& e) {
  std::vector<engine::SceneObject*> soldiers;
  for (int i = 0; i < kRagdolls; ++i) {
    const glm::vec3 at(static_cast<float>(i % 4) * 2.5f, 0, static_cast<float>(i / 4) * 2.5f);
    engine::SceneObject* s =
        e.Spawn(i % 2 ? content::kEnemySoldierTemplate : content::kFriendSoldierTemplate, at, glm::quat(1, 0, 0, 0));
    s->GetComponent<content::SoldierBody>()->GoLimp({static_cast<float>(i % 3 - 1) * 40, 0, -60},
                                                    at + glm::vec3(0, 1.3f, 0));
    soldiers.push_back(s);
  }
  return soldiers;
}

// Each iteration is one step of the first three seconds after the push, so the figure is the
// mean over a whole fall: tumbling, landing and coming to rest.
void BM_Ragdoll_16(benchmark::State& state) {
  engine::Engine e;
  auto& world = e.AddSystem<engine::PhysicsWorld>();
  content::RegisterSoldierTemplates(e.templates());
  engine::SceneObject* floor = e.CreateObject("Floor");
  floor->transform.SetPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
  std::vector<engine::SceneObject*> soldiers;
  int step = kSettleSteps;
  for (auto _ : state) {
    if (step == kSettleSteps) {
      state.PauseTiming();
      for (auto* s : soldiers) e.Destroy(s);
      e.RunFrame(0.f); // the destroyed ones leave at the end of the frame
      soldiers = Drop(e);
      e.RunFrame(0.f);
      step = 0;
      state.ResumeTiming();
    }
    world.PhysicsStep(e, 0.02f);
    ++step;
  }
  state.counters["joints"] = world.linkedJointCount();
}
BENCHMARK(BM_Ragdoll_16)->Unit(benchmark::kMicrosecond);

} // namespace
