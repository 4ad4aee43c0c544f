// The heaviest frame of the game: a team match in the arena. BM_TDM_Frame_Raw does the same frame's
// work on the libraries directly — 16 agents walking the arena's patrol paths on DetourCrowd, each
// looking at its foes on its perception tick and firing shot rays at the one it sees, and a Bullet
// step of the arena with the fighters' capsules in it — as the floor the game's frame is held to.
// Every figure is one frame; p50 and p99 are counters over all the frames measured.
#include "anim/AllocationCount.h"
#include "audio/SoundManagerRig.h"
#include "content/EnvironmentBuilder.h"
#include "content/GamePlayScene.h"
#include "content/TeamDeathmatch.h"
#include "levelflow/GamePlayHandler.h"
#include "modes/MatchSettings.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kFightersPerTeam = 8;
constexpr float kPerceptionTick = 0.1f; // a fighter looks around this often (staggered)
constexpr float kSightRange = 40;       // the TDM fighters' attack and listen range
constexpr float kShotInterval = 0.15f;  // the TDM fighters' fire rate
constexpr float kEyeHeight = 1.6f;
constexpr float kRunSpeed = 5;

// Frame times of a run, and their percentiles as counters.
class FrameTimes {
public:
  void Reserve(size_t n) { times_.reserve(n); }
  template <typename Fn> void Time(Fn&& frame) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    times_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  void Report(benchmark::State& state) {
    if (times_.empty()) return;
    std::sort(times_.begin(), times_.end());
    auto at = [&](double q) { return times_[static_cast<size_t>(q * static_cast<double>(times_.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
  }

private:
  std::vector<double> times_;
};

// The shipped arena's static triangles, its navmesh and its patrol paths, built once.
struct ArenaData {
  engine::TriangleMesh triangles;
  std::shared_ptr<engine::NavMesh> mesh;
  std::vector<std::vector<glm::vec3>> paths;
  std::vector<glm::vec3> friendStarts, enemyStarts;

  ArenaData() {
    auto env = content::LoadEnvironment("arena");
    if (!env) return;
    engine::Engine e;
    e.AddSystem<engine::PhysicsWorld>();
    content::BuildEnvironment(e.activeScene(), *env);
    e.RunFrames(1, kFrame);
    engine::CollectStaticTriangles(e.activeScene(), triangles, content::kNavSourceLayers);
    mesh = engine::NavMesh::Bake(triangles, content::EnvironmentNavSettings());
    for (const auto& p : env->paths) paths.push_back(p.points);
    for (const auto& s : env->spawns)
      (s.team == content::SpawnTeam::Enemies ? enemyStarts : friendStarts).push_back(s.pos);
  }
  bool ok() const { return mesh && !paths.empty() && !friendStarts.empty() && !enemyStarts.empty(); }
};

const ArenaData& TheArena() {
  static const ArenaData arena;
  return arena;
}

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// The raw frame: Bullet and Detour driven by hand, nothing of the engine in the loop.
class RawMatch {
public:
  explicit RawMatch(const ArenaData& arena, int fighters) : arena_(arena) {
    BuildWorld();
    BuildCrowd(fighters);
  }
  ~RawMatch() {
    for (auto& f : fighters_) world_.removeCollisionObject(f.body.get());
    world_.removeCollisionObject(ground_.get());
    dtFreeCrowd(crowd_);
  }
  RawMatch(const RawMatch&) = delete;
  RawMatch& operator=(const RawMatch&) = delete;

  void Frame() {
    clock_ += kFrame;
    crowd_->update(kFrame, nullptr);
    for (size_t i = 0; i < fighters_.size(); ++i) Think(i);
    world_.stepSimulation(kFrame, 1, kFrame);
  }
  int shots() const { return shots_; }

private:
  struct Fighter {
    int agent = -1, team = 0, path = 0, waypoint = 0;
    float nextLook = 0, nextShot = 0;
    int target = -1;
    std::unique_ptr<btCollisionObject> body;
  };

  void BuildWorld() {
    const engine::TriangleMesh& t = arena_.triangles;
    mesh_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(t.triangleCount()), reinterpret_cast<int*>(const_cast<uint32_t*>(t.indices.data())),
        3 * static_cast<int>(sizeof(uint32_t)), static_cast<int>(t.vertices.size()),
        const_cast<float*>(&t.vertices[0].x), static_cast<int>(sizeof(glm::vec3)));
    shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
    ground_ = std::make_unique<btCollisionObject>();
    ground_->setCollisionShape(shape_.get());
    ground_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world_.addCollisionObject(ground_.get());
    world_.setForceUpdateAllAabbs(false);
  }

  void BuildCrowd(int count) {
    crowd_->init(count, 0.6f, arena_.mesh->impl().nav);
    dtCrowdAgentParams p{};
    p.radius = 0.3f;
    p.height = 1.8f;
    p.maxAcceleration = 8;
    p.maxSpeed = kRunSpeed;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    p.separationWeight = 2;
    for (int i = 0; i < count; ++i) {
      Fighter& f = fighters_.emplace_back();
      f.team = i % 2;
      const auto& starts = f.team == 0 ? arena_.friendStarts : arena_.enemyStarts;
      const glm::vec3 at = starts[static_cast<size_t>(i / 2) % starts.size()];
      f.agent = crowd_->addAgent(&at.x, &p);
      f.path = i % static_cast<int>(arena_.paths.size());
      // Each team walks its paths from its own end.
      f.waypoint = f.team == 0 ? 0 : static_cast<int>(arena_.paths[static_cast<size_t>(f.path)].size()) - 1;
      f.nextLook = kPerceptionTick * static_cast<float>(i) / static_cast<float>(count);
      f.body = std::make_unique<btCollisionObject>();
      f.body->setCollisionShape(&capsule_);
      f.body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      world_.addCollisionObject(f.body.get());
      MoveTo(f, Waypoint(f));
    }
  }

  glm::vec3 Waypoint(const Fighter& f) const {
    return arena_.paths[static_cast<size_t>(f.path)][static_cast<size_t>(f.waypoint)];
  }
  glm::vec3 Position(const Fighter& f) const {
    const float* p = crowd_->getAgent(f.agent)->npos;
    return {p[0], p[1], p[2]};
  }
  void MoveTo(const Fighter& f, const glm::vec3& goal) {
    const dtNavMeshQuery* query = crowd_->getNavMeshQuery();
    const float extents[3] = {2, 4, 2};
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&goal.x, extents, crowd_->getFilter(0), &ref, nearest);
    if (ref) crowd_->requestMoveTarget(f.agent, ref, nearest);
  }

  bool Sees(const glm::vec3& eye, const glm::vec3& at) {
    btCollisionWorld::ClosestRayResultCallback ray(Bt(eye), Bt(at));
    world_.rayTest(Bt(eye), Bt(at), ray);
    return !ray.hasHit() || ray.m_collisionObject != ground_.get();
  }

  void Think(size_t i) {
    Fighter& f = fighters_[i];
    const glm::vec3 at = Position(f);
    f.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at + glm::vec3(0, 0.9f, 0))));
    if (glm::distance(at, Waypoint(f)) < 2.5f) {
      const int n = static_cast<int>(arena_.paths[static_cast<size_t>(f.path)].size());
      f.waypoint = (f.waypoint + (f.team == 0 ? 1 : n - 1)) % n;
      MoveTo(f, Waypoint(f));
    }
    const glm::vec3 eye = at + glm::vec3(0, kEyeHeight, 0);
    if (clock_ >= f.nextLook) {
      f.nextLook += kPerceptionTick;
      f.target = -1;
      float best = kSightRange;
      for (size_t j = 0; j < fighters_.size(); ++j) {
        if (fighters_[j].team == f.team) continue;
        const glm::vec3 foe = Position(fighters_[j]) + glm::vec3(0, kEyeHeight, 0);
        const float d = glm::distance(eye, foe);
        if (d < best && Sees(eye, foe)) {
          best = d;
          f.target = static_cast<int>(j);
        }
      }
    }
    if (f.target >= 0 && clock_ >= f.nextShot) {
      f.nextShot = clock_ + kShotInterval;
      const glm::vec3 foe = Position(fighters_[static_cast<size_t>(f.target)]) + glm::vec3(0, 1.2f, 0);
      btCollisionWorld::ClosestRayResultCallback ray(Bt(eye), Bt(eye + (foe - eye) * 1.5f));
      world_.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
      ++shots_;
    }
  }

  const ArenaData& arena_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::unique_ptr<btTriangleIndexVertexArray> mesh_;
  std::unique_ptr<btBvhTriangleMeshShape> shape_;
  std::unique_ptr<btCollisionObject> ground_;
  btCapsuleShape capsule_{0.3f, 1.2f};
  dtCrowd* crowd_ = dtAllocCrowd();
  std::vector<Fighter> fighters_;
  float clock_ = 0;
  int shots_ = 0;
};

constexpr int kWarmFrames = 120;

void BM_TDM_Frame_Raw(benchmark::State& state) {
  const ArenaData& arena = TheArena();
  if (!arena.ok()) return state.SkipWithError("the arena does not load");
  RawMatch match(arena, 2 * kFightersPerTeam);
  for (int i = 0; i < kWarmFrames; ++i) match.Frame();
  FrameTimes times;
  for (auto _ : state) times.Time([&] { match.Frame(); });
  times.Report(state);
  state.counters["shots"] = match.shots();
}
BENCHMARK(BM_TDM_Frame_Raw)->Unit(benchmark::kMicrosecond);

// The shipped match with each team grown to `perTeam` fighters (the player counts for his team):
// fighters are added in the pattern of the shipped ones, with their paths and follow flags.
MatchSettings MatchOf(int perTeam) {
  MatchSettings settings = *LoadMatchSettings();
  auto grow = [](std::vector<MatchFighter>& team, size_t size) {
    const size_t shipped = team.size();
    for (size_t i = shipped; i < size; ++i) team.push_back(team[i % shipped]);
    team.resize(size);
  };
  grow(settings.friends, static_cast<size_t>(perTeam - 1));
  grow(settings.enemies, static_cast<size_t>(perTeam));
  return settings;
}

// A whole match as the game runs it headless: the gameplay scene's mission flow and the match in
// the arena, every system of the game installed, the player standing at his spawn point.
void TeamMatchFrames(benchmark::State& state, int perTeam) {
  const MatchSettings settings = MatchOf(perTeam);
  const std::filesystem::path cache = std::filesystem::temp_directory_path() / "outpost-bench-navmesh";
  std::filesystem::create_directories(cache);
  engine::Engine e;
  InstallGameSystems(e, {});
  GameManager& game = GameManager::Instance();
  game.currentMode = 4;
  game.currentLevelNumber = 1;
  game.TDMMode = true;
  e.scenes().Register("Match", [&](engine::SceneBuild& build) {
    auto mission = content::LoadMissionContent(4, 1);
    if (!mission) return build.Refuse(std::move(mission.problems));
    mission->teamDeathmatch = true;
    BuildSoundManager(build.scene());
    const content::MissionFlowScene flow = content::BuildMissionFlow(build.scene(), *mission);
    content::AddTeamDeathmatch(build, flow, {.navCacheFolder = cache}, settings);
  });
  if (!e.LoadScene("Match")) return state.SkipWithError("the match does not build");
  e.RunFrames(kWarmFrames, kFrame);
  FrameTimes times;
  std::array<double, engine::kFrameWorkKinds> work{};
  long allocations = 0;
  for (auto _ : state) {
    const long before = anim_testing::AllocationCount();
    times.Time([&] { e.RunFrame(kFrame); });
    allocations += anim_testing::AllocationCount() - before;
    for (size_t k = 0; k < work.size(); ++k) work[k] += e.frameTiming().Seconds(static_cast<engine::FrameWork>(k));
  }
  times.Report(state);
  // Where the frame goes (mean microseconds by kind of work), and what it allocates.
  const double frames = std::max<double>(1, static_cast<double>(state.iterations()));
  for (size_t k = 0; k < work.size(); ++k)
    state.counters[std::string(engine::kFrameWorkNames[k]) + "_us"] = work[k] * 1e6 / frames;
  state.counters["allocs"] = static_cast<double>(allocations) / frames;
}

void BM_TDM_Frame_16Fighters(benchmark::State& state) { TeamMatchFrames(state, 8); }
BENCHMARK(BM_TDM_Frame_16Fighters)->Unit(benchmark::kMicrosecond);

void BM_TDM_Frame_32Fighters(benchmark::State& state) { TeamMatchFrames(state, 16); }
BENCHMARK(BM_TDM_Frame_32Fighters)->Unit(benchmark::kMicrosecond);

} // namespace
