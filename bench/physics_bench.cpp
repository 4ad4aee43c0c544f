// Physics costs: engine queries beside the same queries on raw Bullet, and one world step.
#include "content/SoldierBody.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Casts the same rays through the engine and through Bullet directly, then times physics steps of
// tumbling boxes and of walking soldiers, and rays aimed at those soldiers. One field of boxes and
// rays is generated once, and both kinds of world are built from it, so paired results differ by
// the layer above Bullet and not by the scene. Each benchmark sets up its own world before its
// timed loop. The counters report hits or awake bodies, which shows whether two runs did
// comparable work.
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
    // The fixed seed repeats the field from run to run. Boxes and rays draw from one generator, so
    // an added or reordered draw changes everything generated after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-100, 100), size(0.5f, 2.f), height(0.5f, 3.f), angle(0, 6.2831853f);
    for (int i = 0; i < kBoxes; ++i) {
      // The same value serves as centre height and half height, so each box stands on y = 0. With
      // h = 1.2 it spans 0 to 2.4 and can stop a ray at eye height; with h = 0.7 it ends at 1.4
      // and the rays pass over it.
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

// Built on the first call and shared from then on. The worlds call it while they are being set up,
// so generation stays out of the timed loops.
const Field& TheField() {
  static const Field field;
  return field;
}

struct EngineField {
  engine::Engine engine;
  // Must stay below engine: members initialise in declaration order, and this one calls into the
  // engine.
  engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
  EngineField() {
    for (const auto& b : TheField().boxes) {
      engine::SceneObject* o = engine.CreateObject("Box");
      o->transform.SetPosition(b.center);
      // The collider takes full edge lengths, so the half extents are doubled here, while
      // btBoxShape in RawField takes them as they are.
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
  // The world is given the addresses of the four members above, so they have to be declared before
  // it.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet keeps raw pointers to shapes and objects. Holding them by unique_ptr keeps their
  // addresses fixed while the vectors grow.
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  RawField() {
    // With this off, a step refreshes bounds for active objects only instead of for every object
    // in the world.
    world.setForceUpdateAllAabbs(false);
    for (const auto& b : TheField().boxes) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, b.center.z)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      // Adding computes the broadphase bounds from the current shape and transform, so both are
      // set first.
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
    }
    // Zero substeps makes Bullet take the given time as one step. 25 steps of 1/50 s cover the
    // same half second as the engine field's 30 frames of 1/60 s.
    for (int i = 0; i < 25; ++i) world.stepSimulation(1.f / 50, 0); // as many steps as the engine field
  }
};

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
// The far end of ray i, computed as the engine computes it, so both sides cast bit-identical rays.
btVector3 RayEnd(const Field& f, int i) {
  // The directions are already unit length to within rounding, but dropping the division or
  // regrouping the product could change the last bits of the end point.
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
  // The library picks the iteration count, so the last pass over the rays may be partial: 1000
  // iterations cast rays 0 to 231 four times and the rest three times. Rates of a pair can
  // therefore differ slightly.
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_Engine);

void BM_Raycast_BulletRaw(benchmark::State& state) {
  RawField f;
  const Field& field = TheField();
  int i = 0, hits = 0;
  for (auto _ : state) {
    const btVector3 from = Bt(field.origins[i]), to = RayEnd(field, i);
    // A new callback for each ray: it holds the closest fraction found so far, and a reused one
    // would reject farther hits on the next ray.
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
  // Kept outside the loop, so storage it has grown is there for later rays; the raw counterpart's
  // callback starts with empty arrays each time.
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
    // Two layers of 10 by 10, 1.5 apart. Body 137 is column 7, row 3, layer 1, and starts at (3.5,
    // 2.5, -2.5).
    o->transform.SetPosition({static_cast<float>(i % 10) * 1.5f - 7, 1.f + static_cast<float>(i / 100) * 1.5f,
                              static_cast<float>((i / 10) % 10) * 1.5f - 7});
    o->AddComponent<engine::BoxCollider>();
    bodies.push_back(o->AddComponent<engine::Rigidbody>());
  }
  int n = 0;
  for (auto _ : state) {
    // Every 64 steps is 1.28 s of simulated time. The wake-up calls fall inside the timing, spread
    // over those steps.
    if (++n % 64 == 0)
      for (auto* b : bodies) b->WakeUp(); // resting bodies would fall asleep; the case is 200 awake
    world.PhysicsStep(e, 0.02f);
  }
  int awake = 0;
  for (auto* b : bodies) awake += !b->isSleeping();
  state.counters["awake"] = awake;
}
BENCHMARK(BM_PhysicsStep_200Bodies)->Unit(benchmark::kMicrosecond);

// Sixteen soldiers walking in a ring among the field's boxes, each with 12 kinematic limbs that
// follow a walk cycle every step, as in a team match: the players' capsule walks beside them.
struct SoldierRing {
  static constexpr int kSoldiers = 16;
  static constexpr float kStep = 0.02f;
  static constexpr float kRadius = 12;
  engine::Engine engine;
  engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
  struct Swing {
    engine::Transform* limb;
    // A weight as well as a direction: at a swing of 35, -0.6 turns the limb by -21.
    float sign;
  };
  std::vector<engine::SceneObject*> soldiers;
  std::vector<std::vector<Swing>> swings; // per soldier
  engine::CapsuleMover* player = nullptr;
  float clock = 0;

  SoldierRing() {
    content::RegisterSoldierTemplates(engine.templates());
    engine::SceneObject* floor = engine.CreateObject("Floor");
    floor->transform.SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({220, 1, 220});
    for (const auto& b : TheField().boxes) {
      engine::SceneObject* o = engine.CreateObject("Box");
      o->transform.SetPosition(b.center);
      o->AddComponent<engine::BoxCollider>()->SetSize(b.half * 2.f);
    }
    for (int i = 0; i < kSoldiers; ++i) {
      engine::SceneObject* s = engine.Spawn(i % 2 ? content::kEnemySoldierTemplate : content::kFriendSoldierTemplate,
                                            glm::vec3(0), glm::quat(1, 0, 0, 0));
      soldiers.push_back(s);
      // One entry per soldier, in the order of soldiers, because Walk uses the same index for
      // both.
      auto& limbs = swings.emplace_back();
      for (const auto& [part, sign] : {std::pair{"upperLegL", 1.f},
                                       {"upperLegR", -1.f},
                                       {"upperArmL", -0.6f},
                                       {"upperArmR", 0.6f},
                                       {"lowerLegL", 0.5f},
                                       {"lowerLegR", -0.5f}})
        limbs.push_back({&s->GetComponent<content::SoldierBody>()->Part(part)->transform, sign});
    }
    engine::SceneObject* rig = engine.CreateObject("Player");
    rig->SetLayer(11);
    rig->transform.SetPosition({0, 1, 0});
    player = rig->AddComponent<engine::CapsuleMover>();
    player->SetRadius(0.4f);
    player->SetHeight(1.8f);
    engine.RunFrame(0.f);
    for (int i = 0; i < 50; ++i) Step();
  }

  // Every soldier a little farther round the ring, its arms and legs swinging.
  void Walk() {
    clock += kStep;
    for (size_t i = 0; i < soldiers.size(); ++i) {
      // Sixteen soldiers are spaced 22.5 degrees apart. At 0.4 rad/s on a radius of 12 they move
      // at 4.8 units per second.
      const float a = clock * 0.4f + static_cast<float>(i) * 6.2831853f / kSoldiers;
      engine::Transform& t = soldiers[i]->transform;
      // Turning by -a about Y points local +Z along the tangent: at a = 0 the soldier is at (12,
      // 0, 0), unrotated, and moving towards +Z.
      t.SetPositionAndRotation({kRadius * std::cos(a), 0, kRadius * std::sin(a)},
                               glm::angleAxis(-a, glm::vec3(0, 1, 0)));
      // The index shifts the phase, so the soldiers do not swing in unison.
      const float swing = 35 * std::sin(clock * 9 + static_cast<float>(i));
      for (const Swing& s : swings[i]) s.limb->SetLocalEulerAngles({swing * s.sign, 0, 0});
    }
    player->Move({std::cos(clock) * 0.08f, -0.01f, std::sin(clock) * 0.08f});
  }
  void Step() {
    // Poses are written first so that the step works on this tick's limbs.
    Walk();
    world.PhysicsStep(engine, kStep);
  }
};

// One physics step of the ring: limbs pushed into the world, the step, the contact pass.
void BM_PhysicsStep_16Soldiers(benchmark::State& state) {
  SoldierRing ring;
  for (auto _ : state) {
    // Writing the poses and moving the player are left out of the figure; only the step that takes
    // them in is timed.
    state.PauseTiming();
    ring.Walk();
    state.ResumeTiming();
    ring.world.PhysicsStep(ring.engine, SoldierRing::kStep);
  }
}
BENCHMARK(BM_PhysicsStep_16Soldiers)->Unit(benchmark::kMicrosecond);

// Shots from the ring's centre at each soldier's chest and head, against the limbs and the boxes.
void BM_Raycast_SoldierShots(benchmark::State& state) {
  SoldierRing ring;
  // Three points on each soldier make 48 aims. They are read once after the ring has warmed up and
  // stay valid because nothing walks or steps during the loop.
  std::vector<glm::vec3> aims;
  for (engine::SceneObject* s : ring.soldiers)
    for (const char* part : {"chest", "head", "upperLegL"})
      aims.push_back(s->GetComponent<content::SoldierBody>()->Part(part)->transform.position());
  const glm::vec3 eye(0, 1.5f, 0);
  engine::RaycastHit hit;
  size_t i = 0;
  int limbs = 0;
  for (auto _ : state) {
    // The direction keeps its full length, since the engine normalises it, and the range of 40
    // reaches well past the ring. Only hits on kEnemyLayer are counted, so the rate is not the
    // share of rays that hit anything.
    if (ring.world.Raycast(eye, aims[i] - eye, hit, 40)) limbs += hit.object->layer() == content::kEnemyLayer;
    i = (i + 1) % aims.size();
  }
  state.counters["limbHitRate"] = static_cast<double>(limbs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_SoldierShots);

} // namespace
