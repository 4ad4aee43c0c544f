// A story level's costs: mode 1 level 24 loaded from nothing to its first frame (its navmesh baked,
// and read from the cache) beside the same Bullet world, Recast bake, crowd and store done with the
// libraries directly; and its frames with the bot fighting fifteen enemies beside the same bodies,
// agents and rays done with the libraries directly.
#include "bot/Autoplay.h"
#include "content/EnvironmentBuilder.h"
#include "content/GamePlaySceneLevel.h"
#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "levelflow/Player_EnemyPosMode_LevelWise.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavInternal.h"
#include "platform/store/PreferenceStore.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <DetourCrowd.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Measures loading a story level and running its frames, each through the engine and again through
// Bullet, Recast, Detour and SQLite called directly. The engine side goes through LoadStory for
// loads and Fight for frames. The direct side takes its triangles from LevelGeometry and its
// positions from LevelPoints, then builds RawWorld, RawBake and RawCrowd from them. The engine
// paths write the level choice into the shared GameManager before they load the scene.
constexpr int kMode = 1, kLevel = 24, kEnemies = 15;
constexpr float kFrame = 1.f / 60;

// Creating the folder here lets callers open files in it straight away; one that already exists is
// kept with its contents, which is how a cache carries over between runs.
fs::path Folder(const char* name) {
  const fs::path dir = fs::temp_directory_path() / name;
  fs::create_directories(dir);
  return dir;
}

// The level is picked through shared state rather than passed to LoadScene, so this has to run
// before the scene is loaded.
void Choose() {
  GameManager& game = GameManager::Instance();
  game.currentMode = kMode;
  game.currentLevelNumber = kLevel;
  game.TDMMode = false;
  game.selectedWeapon = 1;
}

// The game from nothing: its systems with a store on disk, the scenes, the level's build and its
// first frame. True when the level came up.
bool LoadStory(const fs::path& data, const fs::path& navCache, bool autoplay) {
  // The engine is local, so tearing down the whole game is part of every load that StoryLoad
  // times.
  engine::Engine engine({.seed = 1});
  InstallGameSystems(engine, {.dataDir = data, .storeFile = engine::PreferenceStore::FileIn(data)});
  content::RegisterScenes(engine, {.navCacheFolder = navCache, .autoplay = autoplay});
  Choose();
  if (!engine.LoadScene("GamePlay")) return false;
  engine.RunFrames(2, kFrame); // the switch, then the first frame
  // A loaded scene is not proof enough: the level counts as up only once a GamePlayHandler is
  // registered with the GameManager.
  return GameManager::Instance().gamePlayHandler() != nullptr;
}

// The first load is untimed and fills the navmesh cache, so the cached variant finds it there from
// its first iteration. The other variant empties that cache before each load. Both keep the data
// folder, so neither one times the creation of a new store.
void StoryLoad(benchmark::State& state, bool cached) {
  const fs::path data = Folder("outpost-bench-level-data"), navCache = Folder("outpost-bench-level-nav");
  if (!LoadStory(data, navCache, false)) return state.SkipWithError("the level does not load");
  for (auto _ : state) {
    // Deleting the cache is file work that belongs to the benchmark, not to the load, so the clock
    // stands still for it.
    if (!cached) {
      state.PauseTiming();
      fs::remove_all(navCache);
      fs::create_directories(navCache);
      state.ResumeTiming();
    }
    if (!LoadStory(data, navCache, false)) state.SkipWithError("the level does not load");
  }
}
void BM_LevelLoad_Story(benchmark::State& state) { StoryLoad(state, false); }
void BM_LevelLoad_StoryCached(benchmark::State& state) { StoryLoad(state, true); }
BENCHMARK(BM_LevelLoad_Story)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoad_StoryCached)->Unit(benchmark::kMillisecond);

// ---- The same with the libraries directly ------------------------------------------------------

// The level's static world as the navmesh bake gathers it.
const engine::TriangleMesh& LevelGeometry() {
  // Built on the first call and kept for the life of the program, which matters because RawWorld
  // points into these arrays instead of copying them. If the level content does not load, the mesh
  // stays empty, and the benchmarks test for that before using it.
  static const engine::TriangleMesh geometry = [] {
    engine::Engine engine;
    InstallGameSystems(engine, {});
    Choose();
    engine::TriangleMesh g;
    auto content = content::LoadLevelContent(kMode, kLevel);
    if (!content) return g;
    engine.scenes().Register("Place", [&](engine::SceneBuild& build) {
      auto job = content::AddEnvironment(build, content->place, Folder("outpost-bench-level-nav"));
      // g is captured by reference, so this callback has to run during the load or the frame
      // below, before the enclosing lambda returns.
      build.Then([job, &g](engine::Scene&) { g = job->geometry; });
    });
    engine.LoadScene("Place");
    engine.RunFrames(1, kFrame);
    return g;
  }();
  return geometry;
}

// A bare Bullet world holding the level as one static triangle mesh, plus a capsule for each body
// added. Declaration order matters: world takes the addresses of the dispatcher, broadphase,
// solver and configuration, so they have to be constructed before it.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btTriangleIndexVertexArray triangles;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  btCollisionObject ground;
  btCapsuleShape capsule{0.3f, 1.2f};
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit RawWorld(const engine::TriangleMesh& g) {
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(g.triangleCount());
    // Bullet keeps these pointers and reads the triangles through them, so g must outlive the
    // world and its vectors must not be resized.
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(g.indices.data());
    // The stride is the step from one triangle to the next, three 32-bit indices, not the step
    // between single indices.
    mesh.m_triangleIndexStride = 3 * sizeof(uint32_t);
    mesh.m_numVertices = static_cast<int>(g.vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(g.vertices.data());
    mesh.m_vertexStride = sizeof(glm::vec3);
    mesh.m_vertexType = PHY_FLOAT;
    triangles.addIndexedMesh(mesh, PHY_INTEGER);
    shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
    ground.setCollisionShape(shape.get());
    world.addCollisionObject(&ground);
  }
  // The player and the enemies: upright capsules standing on the ground.
  void AddBodies(const std::vector<glm::vec3>& at) {
    for (const glm::vec3& p : at) {
      // The capsule is 1.2 of cylinder plus two caps of radius 0.3, 1.8 in all. Raising its centre
      // by half of that, 0.9, puts its lower end exactly at p.y.
      motions.push_back(std::make_unique<btDefaultMotionState>(
          btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + 0.9f, p.z))));
      // The body keeps a raw pointer to its motion state. The states are held through unique_ptr,
      // so they stay in place when the vector grows. All bodies share the one capsule shape.
      btRigidBody::btRigidBodyConstructionInfo info(80, motions.back().get(), &capsule, btVector3(0, 0, 0));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      // A zero angular factor stops contacts from turning the body, so the capsules cannot tip
      // over.
      bodies.back()->setAngularFactor(0);
      world.addRigidBody(bodies.back().get());
    }
  }
};

// Recast and Detour, solo mesh, with the places' settings.
dtNavMesh* RawBake(const engine::TriangleMesh& g) {
  const engine::NavBakeSettings s = content::EnvironmentNavSettings();
  rcConfig c{};
  c.cs = s.cellSize;
  c.ch = s.cellHeight;
  c.walkableSlopeAngle = s.maxSlope;
  // Recast wants these limits in whole cells. Height and radius round up and climb rounds down, so
  // rounding never lets an agent through a tighter gap or up a higher step than the settings
  // allow. With cells 0.25 high, a height of 1.8 becomes 8 cells and a climb of 0.4 becomes 1.
  c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(s.maxClimb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
  c.maxEdgeLen = static_cast<int>(s.maxEdgeLength / c.cs);
  c.maxSimplificationError = 1.3f;
  // The settings give the side of a square while Recast wants an area in cells: a side of 2 with
  // cells of 0.25 is 8 cells, so 64.
  c.minRegionArea = static_cast<int>(rcSqr(s.minRegionSize / c.cs));
  c.mergeRegionArea = static_cast<int>(rcSqr(s.mergeRegionSize / c.cs));
  c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  c.detailSampleDist = 6 * c.cs;
  c.detailSampleMaxError = c.ch;
  const float* verts = &g.vertices[0].x;
  const int nv = static_cast<int>(g.vertices.size()), nt = static_cast<int>(g.triangleCount());
  const int* tris = reinterpret_cast<const int*>(g.indices.data());
  // The grid size is worked out from the bounds, so the bounds must come first.
  rcCalcBounds(verts, nv, c.bmin, c.bmax);
  rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
  rcContext ctx(false);
  rcHeightfield* solid = rcAllocHeightfield();
  rcCreateHeightfield(&ctx, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch);
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  // Slope is judged on the triangles, so it must be marked before they are turned into voxel
  // spans. The areas start at 0, which is unwalkable, and only triangles that are flat enough are
  // changed.
  rcMarkWalkableTriangles(&ctx, c.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
  rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *solid, c.walkableClimb);
  // The filters work on the solid spans and so must run before the compact heightfield is built
  // from them. They keep low steps walkable, then remove ledges and places without headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *solid);
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *solid, *chf);
  rcFreeHeightField(solid);
  // Shrinking the walkable area by the agent's radius lets the later path search treat the agent
  // as a point. It has to happen before the regions are cut from that area.
  rcErodeWalkableArea(&ctx, c.walkableRadius, *chf);
  // The region builder below reads this distance field, so it cannot be left out or moved after
  // it.
  rcBuildDistanceField(&ctx, *chf);
  rcBuildRegions(&ctx, *chf, 0, c.minRegionArea, c.mergeRegionArea);
  rcContourSet* cset = rcAllocContourSet();
  rcBuildContours(&ctx, *chf, c.maxSimplificationError, c.maxEdgeLen, *cset);
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcBuildPolyMesh(&ctx, *cset, c.maxVertsPerPoly, *pmesh);
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, c.detailSampleDist, c.detailSampleMaxError, *dmesh);
  // Recast leaves polygon flags at zero, and a Detour filter passes only polygons that share a
  // flag with it. Without this loop no query would find any ground.
  for (int i = 0; i < pmesh->npolys; ++i)
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = engine::kWalkableFlag;
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Unlike the rcConfig values above, these are in world units, so they come from the settings and
  // not from the rounded cell counts.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.maxClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = c.cs;
  p.ch = c.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  dtNavMesh* nav = nullptr;
  if (dtCreateNavMeshData(&p, &data, &size)) {
    nav = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the data buffer to the navmesh, which releases it when it is freed
    // itself; freeing it here as well would be a double free.
    nav->init(data, size, DT_TILE_FREE_DATA);
  }
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(cset);
  rcFreePolyMesh(pmesh);
  rcFreePolyMeshDetail(dmesh);
  return nav;
}

// The level's enemy points and its start, where the raw bodies and agents stand.
std::vector<glm::vec3> LevelPoints() {
  auto content = content::LoadLevelContent(kMode, kLevel);
  std::vector<glm::vec3> points;
  if (!content) return points;
  // The start always goes first and the enemies follow. RawCrowd skips index 0 and the frame
  // benchmark uses it as the target, so this order must hold.
  points.push_back(content->record().start.pos);
  for (const LevelPoint& e : content->record().enemies) points.push_back(e.pos);
  return points;
}

dtCrowd* RawCrowd(dtNavMesh* nav, const std::vector<glm::vec3>& at) {
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(256, 0.5f, nav);
  dtCrowdAgentParams params{};
  params.radius = 0.3f;
  params.height = 1.8f;
  params.maxAcceleration = 8;
  params.maxSpeed = 4.5f;
  params.collisionQueryRange = 3;
  params.pathOptimizationRange = 9;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_SEPARATION;
  // Counting starts at 1 because the first point is the player's, who is no crowd agent. A list
  // with just that point gives a crowd without agents.
  for (size_t i = 1; i < at.size(); ++i) crowd->addAgent(&at[i].x, &params);
  return crowd;
}

// Geometry and points are fetched before the loop, so reading the level content is not in the
// time. Each iteration then opens the store, builds the world with the player's capsule, bakes the
// navmesh and sets up an empty crowd.
void BM_LevelLoad_Raw(benchmark::State& state) {
  const engine::TriangleMesh& g = LevelGeometry();
  const std::vector<glm::vec3> points = LevelPoints();
  if (g.vertices.empty() || points.empty()) return state.SkipWithError("the level does not load");
  const fs::path store = Folder("outpost-bench-level-raw") / "prefs.sqlite3";
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value BLOB)", nullptr, nullptr, nullptr);
    auto world = std::make_unique<RawWorld>(g);
    world->AddBodies({points.front()});
    dtNavMesh* nav = RawBake(g);
    dtCrowd* crowd = RawCrowd(nav, {points.front()});
    benchmark::DoNotOptimize(crowd);
    // The crowd's queries refer to the navmesh, so the crowd is freed first.
    dtFreeCrowd(crowd);
    dtFreeNavMesh(nav);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_LevelLoad_Raw)->Unit(benchmark::kMillisecond);

// ---- Frames ------------------------------------------------------------------------------------

void Percentiles(benchmark::State& state, std::vector<double>& micros) {
  // Sorts the caller's samples in place and picks by rank: of 3,000 samples, p50 is the one at
  // index 1500 and p99 the one at index 2970. Without samples no counters are set.
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// Level 24 with the bot at the controls, its fifteen enemies brought in at once.
struct Fight {
  engine::Engine engine{{.seed = 3}};
  const bot::Autoplay* bot = nullptr;

  // Brings the level up and keeps asking for spawns, a frame at a time, until all the enemies are
  // in. It gives up after 600 frames, ten seconds of game time, and then returns false.
  bool Open() {
    InstallGameSystems(engine, {});
    content::RegisterScenes(engine, {.navCacheFolder = Folder("outpost-bench-level-nav"), .autoplay = true});
    Choose();
    if (!engine.LoadScene("GamePlay")) return false;
    engine.RunFrames(2, kFrame);
    bot = engine.FindObjectOfType<bot::Autoplay>();
    auto* placement = engine.FindObjectOfType<Player_EnemyPosMode_LevelWise>();
    if (!bot || !placement) return false;
    placement->spawndelay = 0.05f;
    for (int i = 0; i < 600 && placement->spawnCounter < kEnemies; ++i) {
      placement->AskForSpawn();
      engine.RunFrames(1, kFrame);
    }
    return placement->spawnCounter == kEnemies;
  }
};

void BM_StoryFrame_15Enemies(benchmark::State& state) {
  auto fight = std::make_unique<Fight>();
  if (!fight->Open()) return state.SkipWithError("the level does not load");
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    // A finished fight would leave little to measure, so a new one is opened off the clock. The
    // assignment destroys the old engine before Open sets up the next game.
    if (fight->bot->outcome() != bot::Outcome::Playing) {
      state.PauseTiming();
      fight = std::make_unique<Fight>();
      if (!fight->Open()) state.SkipWithError("the level does not load");
      state.ResumeTiming();
    }
    // The benchmark library reports a mean, so each frame is also timed by itself to get the
    // percentiles.
    const auto start = std::chrono::steady_clock::now();
    fight->engine.RunFrames(1, kFrame);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  Percentiles(state, micros);
}
// The count is fixed at 3,000 frames, 50 seconds of play, so the percentiles come from equally
// many samples each run and the reserved buffer never has to grow.
BENCHMARK(BM_StoryFrame_15Enemies)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The frame's physics, navigation and sight with the libraries directly: the player's and fifteen
// enemies' capsules stepped on the level's world, fifteen crowd agents walking at the player, and
// each enemy's sight ray and the bot's ray at each enemy.
void BM_StoryFrame_Raw(benchmark::State& state) {
  const engine::TriangleMesh& g = LevelGeometry();
  const std::vector<glm::vec3> points = LevelPoints();
  if (g.vertices.empty() || points.size() < kEnemies + 1) return state.SkipWithError("the level does not load");
  RawWorld world(g);
  world.AddBodies(points);
  dtNavMesh* nav = RawBake(g);
  dtCrowd* crowd = RawCrowd(nav, points);
  const float extents[3] = {2, 4, 2};
  dtPolyRef target = 0;
  float targetPos[3];
  // A move target needs a polygon as well as a position, so the player's point is first snapped to
  // the navmesh, searching 2 to each side and 4 up and down.
  crowd->getNavMeshQuery()->findNearestPoly(&points.front().x, extents, crowd->getFilter(0), &target, targetPos);
  for (int i = 0; i < crowd->getAgentCount(); ++i) crowd->requestMoveTarget(i, target, targetPos);
  const btVector3 eye(points.front().x, 1.6f, points.front().z);
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Bullet steps at 50 Hz under 60 Hz frames, so about five frames in six do a step and the
    // other does none. The first call only stores its 1/60 s.
    world.world.stepSimulation(kFrame, 4, 1.f / 50);
    crowd->update(kFrame, nullptr);
    for (int i = 0; i < crowd->getAgentCount(); ++i) {
      const float* p = crowd->getAgent(i)->npos;
      const btVector3 head(p[0], p[1] + 1.6f, p[2]);
      btCollisionWorld::ClosestRayResultCallback sight(head, eye), aim(eye, head);
      world.world.rayTest(head, eye, sight);
      world.world.rayTest(eye, head, aim);
      benchmark::DoNotOptimize(sight.hasHit() + aim.hasHit());
    }
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  Percentiles(state, micros);
  dtFreeCrowd(crowd);
  dtFreeNavMesh(nav);
}
BENCHMARK(BM_StoryFrame_Raw)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
