// Baking: the on-disk cache (reuse, corrupt and stale files) and the bake inside a background load.
#include "NavFixture.h"

#include "platform/nav/NavMeshSurface.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using testing_support::NavTest;
using testing_support::RebakeLines;
using testing_support::TempFolder;

// One cache file is followed through its whole life: written by a first bake, read back, then
// damaged in five ways in turn. The number of "rebaking" log lines tells a cache hit from a
// rebuild, and the polygon count shows that both give an equivalent mesh.
TEST_F(NavTest, CacheIsReusedAndABadFileIsRebuiltWithOneLine) {
  TempFolder folder;
  const engine::TriangleMesh geometry = ArenaGeometry();
  const engine::NavBakeSettings settings;
  const auto file = engine::NavMesh::CachePath(geometry, settings, folder.path());
  std::shared_ptr<engine::NavMesh> first;
  // A missing file is an ordinary first bake, so it logs no "rebaking" line; only a file that
  // exists but can't be used does.
  EXPECT_EQ(RebakeLines([&] { first = engine::NavMesh::LoadOrBake(geometry, settings, folder.path()); }), 0);
  ASSERT_TRUE(first);
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto size = std::filesystem::file_size(file);
  const auto written = std::filesystem::last_write_time(file);

  std::shared_ptr<engine::NavMesh> again;
  EXPECT_EQ(RebakeLines([&] { again = engine::NavMesh::LoadOrBake(geometry, settings, folder.path()); }), 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->polygonCount(), first->polygonCount());
  EXPECT_EQ(std::filesystem::last_write_time(file), written); // read, not rewritten

  // Other settings bake to a file of their own.
  engine::NavBakeSettings wider;
  wider.agentRadius = 0.8f;
  EXPECT_NE(engine::NavMesh::CachePath(geometry, wider, folder.path()), file);

  struct Damage {
    const char* name;
    // A plain function pointer, so the lambdas can't capture; the file and its sound size come in
    // as arguments.
    void (*apply)(const std::filesystem::path&, uintmax_t size);
  };
  const Damage damages[] = {
      {"truncated", [](const std::filesystem::path& f, uintmax_t s) { std::filesystem::resize_file(f, s / 2); }},
      {"empty", [](const std::filesystem::path& f, uintmax_t) { std::ofstream(f, std::ios::trunc); }},
      {"garbage",
       [](const std::filesystem::path& f, uintmax_t s) { std::ofstream(f, std::ios::trunc) << std::string(s, 'x'); }},
      {"a flipped byte",
       [](const std::filesystem::path& f, uintmax_t s) {
         // Opening for both in and out keeps the existing bytes; out alone would empty the file
         // and turn this into another truncation case.
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         // Ten bytes before the end: the length and the start of the file stay as they were, so
         // only a check that covers the contents can notice.
         io.seekp(static_cast<std::streamoff>(s - 10));
         io.put('\x5a');
       }},
      {"stale key",
       [](const std::filesystem::path& f, uintmax_t) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(8); // the key follows the magic and the version
         io.put('\x01');
       }},
  };
  for (const Damage& d : damages) {
    // Each pass relies on the one before having restored the file to its full size, since the
    // damage offsets are worked out from that size.
    d.apply(file, size);
    std::shared_ptr<engine::NavMesh> rebuilt;
    EXPECT_EQ(RebakeLines([&] { rebuilt = engine::NavMesh::LoadOrBake(geometry, settings, folder.path()); }), 1)
        << d.name;
    ASSERT_TRUE(rebuilt) << d.name;
    EXPECT_EQ(rebuilt->polygonCount(), first->polygonCount()) << d.name;
    EXPECT_EQ(std::filesystem::file_size(file), size) << d.name; // stored sound again
    // A second load without a log line shows that the rebuilt file itself is accepted, not just
    // that it has the right length.
    EXPECT_EQ(RebakeLines([&] { engine::NavMesh::LoadOrBake(geometry, settings, folder.path()); }), 0) << d.name;
  }
}

TEST_F(NavTest, BakeRunsInABackgroundLoadAndItsMeshTakesOverWithTheScene) {
  TempFolder folder;
  // Filled in by the scene builder below, which captures it and the folder by reference, so both
  // must outlive the load.
  std::shared_ptr<engine::NavBakeJob> job;
  engine.scenes().Register("Arena", [&](engine::SceneBuild& build) {
    testing_support::BuildArena(build.scene());
    engine::SceneObject* walker = build.scene().CreateObject("Walker");
    walker->transform.SetPosition({-5, 0, 0});
    walker->AddComponent<engine::NavAgent>();
    job = engine::AddNavMeshBake(build, {}, folder.path());
  });
  auto load = engine.LoadSceneAsync("Arena");
  ASSERT_TRUE(load);
  // Frames are simulated and quick; the worker needs real time.
  for (int frame = 0; frame < 5000 && !load->isDone(); ++frame) {
    Step();
    // 5000 passes of at least 1 ms give the worker five seconds or more before the test gives up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(load->isDone());
  EXPECT_EQ(job->progress.load(), 1.f);
  ASSERT_TRUE(nav.mesh());
  EXPECT_EQ(nav.mesh(), job->mesh);
  // The key is derived from the geometry the job gathered and the same default settings the bake
  // was given.
  EXPECT_TRUE(std::filesystem::exists(engine::NavMesh::CachePath(job->geometry, {}, folder.path())));

  auto* walker = engine.Find("Walker")->GetComponent<engine::NavAgent>();
  ASSERT_TRUE(walker->isOnNavMesh());
  EXPECT_TRUE(walker->SetDestination({5, 0, 0}));
  // Round an end of the wall the walk is about 7.5 + 1 + 7.5 = 16 m, so eight seconds need an
  // average of roughly 2 m/s.
  StepSeconds(8);
  EXPECT_LT(glm::distance(walker->transform().position(), glm::vec3(5, 0, 0)), 0.5f);

  // Leaving the scene takes its mesh out of the system.
  engine.Find("NavMesh")->SetActive(false);
  EXPECT_FALSE(nav.mesh());
}

} // namespace
