// Long headless runs with the non-finite injection armed: about 1% of the positions, directions,
// forces, velocities, poses and destinations that reach a guard at the physics or navigation edge
// turn into NaN or an infinity. The run must go on to its end with every body, mover and agent
// finite, and the world must still answer queries afterwards.
#include "content/EnvironmentFixture.h"
#include "content/Scenes.h"
#include "content/TestGround.h"
#include "platform/core/FiniteGuard.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Rigidbody.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"
#include "support/HeadlessEngine.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

namespace input = engine::input;
using engine::IsFinite;

constexpr double kRate = 0.01;
constexpr int kFrames = 3600; // a minute of game

// Arms the injection inside the guards for the life of a run: it reaches the game's own calls.
struct Injection {
  explicit Injection(uint32_t seed) { engine::faults::ArmNonFinite(kRate, seed); }
  ~Injection() { engine::faults::DisarmNonFinite(); }
};

// The test's own 1%, apart from the guards: what the test hands the platform (arguments, and the
// settings game code writes directly) turns NaN or infinite, so a guard taken out shows.
class Poison {
public:
  explicit Poison(uint32_t seed) : random_(seed) {}
  float operator()(float f) { return Hit() ? Bad() : f; }
  glm::vec3 operator()(glm::vec3 v) {
    if (Hit()) v[static_cast<int>(random_() % 3)] = Bad();
    return v;
  }
  // Poisons a field in place.
  void Field(float& f) { f = (*this)(f); }

private:
  bool Hit() { return std::uniform_real_distribution<double>(0, 1)(random_) < kRate; }
  float Bad() {
    constexpr float kBad[] = {NAN, INFINITY, -INFINITY};
    return kBad[random_() % 3];
  }
  std::mt19937 random_;
};

// Counts the objects below and with `o` whose pose is not finite.
int NonFinitePoses(engine::SceneObject& o) {
  const bool finite = IsFinite(o.transform.position()) && IsFinite(o.transform.rotation());
  if (!finite) ADD_FAILURE() << o.name() << " has a non-finite pose";
  int bad = finite ? 0 : 1;
  for (int i = 0; i < o.transform.childCount(); ++i) bad += NonFinitePoses(o.transform.GetChild(i)->object());
  return bad;
}

// Every object's pose, every body's speed, every mover's and agent's state is finite.
void ExpectFiniteWorld(engine::Engine& engine) {
  int objects = 0, bad = 0;
  for (const engine::Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (const auto& root : scene->roots()) {
      ++objects;
      bad += NonFinitePoses(*root);
    }
  ASSERT_GT(objects, 0);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(engine.RequireSystem<engine::PhysicsWorld>().repairedBodyCount(), 0) << "NaN got into Bullet";
  std::vector<engine::Rigidbody*> bodies;
  engine.FindObjectsOfType(bodies);
  for (engine::Rigidbody* b : bodies) {
    EXPECT_TRUE(IsFinite(b->velocity()) && IsFinite(b->angularVelocity())) << b->object().name();
  }
  std::vector<engine::CapsuleMover*> movers;
  engine.FindObjectsOfType(movers);
  for (engine::CapsuleMover* m : movers) {
    EXPECT_TRUE(IsFinite(m->velocity()) && IsFinite(m->verticalSpeed) && IsFinite(m->stepOffset)) << m->object().name();
  }
  std::vector<engine::NavAgent*> agents;
  engine.FindObjectsOfType(agents);
  for (engine::NavAgent* a : agents) {
    EXPECT_TRUE(IsFinite(a->velocity()) && IsFinite(a->height) && IsFinite(a->baseOffset)) << a->object().name();
  }
}

// Pokes the player's mover as game code could: the settings it writes directly.
struct MoverPoker : engine::Component {
  Poison poison{31};
  void OnFrame() override {
    auto* mover = object().GetComponent<engine::CapsuleMover>();
    for (float* field : {&mover->verticalSpeed, &mover->stepOffset, &mover->skinWidth, &mover->gravity})
      poison.Field(*field);
  }
};

// A minute of play on the test ground: walking, strafing, looking round, sprinting, jumping, and
// firing at the box, crate and barrel beside the start.
engine::InputScript PlayerMinute() {
  engine::InputScript s;
  for (uint64_t at = 0; at < kFrames; at += 600) {
    s.Hold(input::kForward, at, at + 240)
        .Hold(input::kSprint, at + 60, at + 180)
        .Hold(input::kLeft, at + 240, at + 330);
    s.Hold(input::kFire, at + 300, at + 420).Tap(input::kJump, at + 200).Tap(input::kReload, at + 450);
    s.Hold(input::kBack, at + 420, at + 560).Hold(input::kRight, at + 500, at + 600);
    for (uint64_t f = at; f < at + 600; f += 7) s.Delta(input::kMouseX, (f / 120) % 2 ? 6.f : -6.f, f);
  }
  return s;
}

class GameplayInjection : public testing_support::HeadlessEngine {
protected:
  GameplayInjection() {
    InstallGameSystems(engine, {});
    content::RegisterScenes(engine);
  }
};

TEST_F(GameplayInjection, TheTestGroundPlaysOnWithEveryBodyAndTheMoverFinite) {
  GameManager::Instance().currentLevelNumber = 2; // a level without an intro
  GameManager::Instance().selectedWeapon = 3;     // the carbine: automatic fire
  ASSERT_TRUE(engine.LoadScene("GamePlay"));
  Step(2);
  engine.RequireSystem<engine::InputSystem>().SetScript(PlayerMinute());
  engine.FindObjectOfType<engine::CapsuleMover>()->object().AddComponent<MoverPoker>();
  {
    Injection injection(19);
    testing::internal::CaptureStderr(); // the refusals' warnings
    Step(kFrames);
    testing::internal::GetCapturedStderr();
    EXPECT_GT(engine::faults::nonFiniteInjected(), 100u) << "the run went through the guards";
  }
  EXPECT_EQ(engine.activeScene().name(), "GamePlay");
  ExpectFiniteWorld(engine);
  engine::RaycastHit ground;
  EXPECT_TRUE(engine.RequireSystem<engine::PhysicsWorld>().Raycast(content::testground::kStart + glm::vec3(0, 5, 0),
                                                                   {0, -1, 0}, ground));
  EXPECT_TRUE(IsFinite(ground.point));
}

// The game's enemies are not built yet: a patrol walks each of the arena's waypoint paths and
// pokes the physics on its way, as an enemy would.
struct Patrol : engine::Component {
  std::vector<glm::vec3> points;
  size_t next = 0;
  int frame = 0;
  engine::Rigidbody* crate = nullptr;
  Poison poison{0};

  void OnFrame() override {
    auto* agent = object().GetComponent<engine::NavAgent>();
    auto& physics = engine().RequireSystem<engine::PhysicsWorld>();
    auto& nav = engine().RequireSystem<engine::NavSystem>();
    for (float* field : {&agent->height, &agent->baseOffset, &agent->angularSpeed, &agent->stoppingDistance})
      poison.Field(*field);
    const glm::vec3 at = transform().position();
    if (!agent->hasPath() && !agent->pathPending()) agent->SetDestination(poison(points[next++ % points.size()]));
    engine::RaycastHit hit;
    physics.Raycast(poison(at + glm::vec3(0, 1.5f, 0)), poison(transform().forward()), hit, poison(50.f));
    if (++frame % 30 != 0) return;
    std::vector<glm::vec3> corners;
    nav.FindPath(poison(at), poison(points[next % points.size()]), corners);
    engine::NavHit near;
    nav.SamplePosition(poison(at + glm::vec3(1, 0, 1)), poison(2.f), near);
    crate->AddForce(poison(glm::normalize(at - crate->position() + glm::vec3(0, 0.1f, 0)) * 40.f));
    crate->AddTorque(poison(glm::vec3(0, 3, 0)));
    crate->SetAngularVelocity(poison(crate->angularVelocity()));
    if (frame % 300 == 0)
      crate->AddExplosionForce(poison(200.f), poison(at), poison(8.f), 1, engine::ForceMode::Impulse);
  }
};

class ArenaInjection : public testing_support::EnvironmentTest {};

TEST_F(ArenaInjection, AgentsWalkTheWaypointPathsAndTheCratesStayFinite) {
  testing_support::TempFolder cache;
  const auto arena = content::LoadEnvironment("arena");
  ASSERT_TRUE(arena) << arena.problems.front();
  ASSERT_TRUE(Load(*arena, cache.path()));

  int index = 0;
  for (const content::EnvironmentPath& path : arena->paths)
    for (size_t start : {size_t(0), path.points.size() / 2}) {
      engine::SceneObject* crateObject = Make("Crate");
      crateObject->transform.SetPosition(path.points[start] + glm::vec3(2, 1, 2));
      crateObject->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.8f));
      engine::SceneObject* o = Make("Patrol " + std::to_string(index++));
      o->transform.SetPosition(path.points[start]);
      o->AddComponent<engine::NavAgent>();
      auto* patrol = o->AddComponent<Patrol>();
      patrol->points = path.points;
      patrol->next = start + 1;
      patrol->crate = crateObject->AddComponent<engine::Rigidbody>();
      patrol->poison = Poison(static_cast<uint32_t>(index));
    }
  Step();
  {
    Injection injection(23);
    testing::internal::CaptureStderr();
    Step(kFrames);
    testing::internal::GetCapturedStderr();
    EXPECT_GT(engine::faults::nonFiniteInjected(), 100u) << "the run went through the guards";
  }
  ExpectFiniteWorld(engine);
  std::vector<engine::NavAgent*> agents;
  engine.FindObjectsOfType(agents);
  ASSERT_EQ(agents.size(), static_cast<size_t>(index));
  for (engine::NavAgent* a : agents) {
    EXPECT_TRUE(a->isOnNavMesh()) << a->object().name();
  }
  const glm::vec3 from = arena->paths[0].points.front(), to = arena->paths[0].points.back();
  EXPECT_TRUE(Reaches(from, to)) << "the mesh still answers";
}

} // namespace
