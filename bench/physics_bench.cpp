// Physics costs: engine queries beside the same queries on raw Bullet, and one world step.
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kBoxes = 500;
constexpr int kRays = 256;
constexpr float kRayLength = 100;
constexpr float kEyeHeight = 1.6f;

struct Field {
  struct Box {
    glm::vec3 center, half;
  };
  std::vector<Box> boxes;
  std::vector<glm::vec3> origins, directions;

  // 500 boxes over a 200 m square; rays at eye height in random horizontal directions.
  Field() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-100, 100), size(0.5f, 2.f), height(0.5f, 3.f), angle(0, 6.2831853f);
    for (int i = 0; i < kBoxes; ++i) {
      const float h = height(rng);
      boxes.push_back({{pos(rng), h, pos(rng)}, {size(rng), h, size(rng)}});
    }
    for (int i = 0; i < kRays; ++i) {
      const float a = angle(rng);
      origins.push_back({pos(rng), kEyeHeight, pos(rng)});
      directions.push_back({std::cos(a), 0, std::sin(a)});
    }
  }
};

const Field& TheField() {
  static const Field field;
  return field;
}

struct EngineField {
  engine::Engine engine;
  engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
  EngineField() {
    for (const auto& b : TheField().boxes) {
      engine::SceneObject* o = engine.CreateObject("Box");
      o->transform.SetPosition(b.center);
      o->AddComponent<engine::BoxCollider>()->SetSize(b.half * 2.f);
    }
    engine.RunFrames(30, 1.f / 60.f); // the broadphase settles its static set over a few steps
  }
};

struct RawField {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  RawField() {
    world.setForceUpdateAllAabbs(false);
    for (const auto& b : TheField().boxes) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, b.center.z)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
    }
    for (int i = 0; i < 25; ++i) world.stepSimulation(1.f / 50, 0); // as many steps as the engine field
  }
};

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
// The far end of ray i, computed as the engine computes it, so both sides cast bit-identical rays.
btVector3 RayEnd(const Field& f, int i) {
  return Bt(f.origins[i] + f.directions[i] / glm::length(f.directions[i]) * kRayLength);
}

void BM_Raycast_Engine(benchmark::State& state) {
  EngineField f;
  const Field& field = TheField();
  engine::RaycastHit hit;
  int i = 0, hits = 0;
  for (auto _ : state) {
    hits += f.world.Raycast(field.origins[i], field.directions[i], hit, kRayLength);
    i = (i + 1) % kRays;
  }
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_Engine);

void BM_Raycast_BulletRaw(benchmark::State& state) {
  RawField f;
  const Field& field = TheField();
  int i = 0, hits = 0;
  for (auto _ : state) {
    const btVector3 from = Bt(field.origins[i]), to = RayEnd(field, i);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    f.world.rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
    i = (i + 1) % kRays;
  }
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_BulletRaw);

void BM_RaycastAll_Engine(benchmark::State& state) {
  EngineField f;
  const Field& field = TheField();
  std::vector<engine::RaycastHit> hits;
  int i = 0;
  size_t total = 0;
  for (auto _ : state) {
    total += static_cast<size_t>(f.world.RaycastAll(field.origins[i], field.directions[i], hits, kRayLength));
    i = (i + 1) % kRays;
  }
  state.counters["hitsPerRay"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll_Engine);

void BM_RaycastAll_BulletRaw(benchmark::State& state) {
  RawField f;
  const Field& field = TheField();
  int i = 0;
  size_t total = 0;
  for (auto _ : state) {
    const btVector3 from = Bt(field.origins[i]), to = RayEnd(field, i);
    btCollisionWorld::AllHitsRayResultCallback cb(from, to);
    f.world.rayTest(from, to, cb);
    total += static_cast<size_t>(cb.m_collisionObjects.size());
    i = (i + 1) % kRays;
  }
  state.counters["hitsPerRay"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll_BulletRaw);

// One world step (with its pose sync and contact events) while 200 bodies tumble onto a floor.
void BM_PhysicsStep_200Bodies(benchmark::State& state) {
  engine::Engine e;
  auto& world = e.AddSystem<engine::PhysicsWorld>();
  engine::SceneObject* floor = e.CreateObject("Floor");
  floor->transform.SetPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
  std::vector<engine::Rigidbody*> bodies;
  for (int i = 0; i < 200; ++i) {
    engine::SceneObject* o = e.CreateObject("Body");
    o->transform.SetPosition({static_cast<float>(i % 10) * 1.5f - 7, 1.f + static_cast<float>(i / 100) * 1.5f,
                              static_cast<float>((i / 10) % 10) * 1.5f - 7});
    o->AddComponent<engine::BoxCollider>();
    bodies.push_back(o->AddComponent<engine::Rigidbody>());
  }
  int n = 0;
  for (auto _ : state) {
    if (++n % 64 == 0)
      for (auto* b : bodies) b->WakeUp(); // resting bodies would fall asleep; the case is 200 awake
    world.PhysicsStep(e, 0.02f);
  }
  int awake = 0;
  for (auto* b : bodies) awake += !b->isSleeping();
  state.counters["awake"] = awake;
}
BENCHMARK(BM_PhysicsStep_200Bodies)->Unit(benchmark::kMicrosecond);

} // namespace
