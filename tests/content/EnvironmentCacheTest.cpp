// The navmesh cache seen through a place's load: a second load reads the stored mesh, a place
// whose geometry changed gets a mesh of its own (even over a stale file under its name), and a
// damaged file is baked again, never trusted.
#include "EnvironmentFixture.h"
#include "nav/NavFixture.h"

#include <fstream>

namespace {

using testing_support::EnvironmentTest;
using testing_support::RebakeLines;
using testing_support::TempFolder;

content::EnvironmentData SmallPlace(float blockX) {
  auto env = testing_support::ParseEnvironment(testing_support::kSmallCommon, testing_support::SmallPlace(blockX));
  EXPECT_TRUE(env) << testing::PrintToString(env.problems);
  return env ? *env : content::EnvironmentData{};
}

class EnvironmentCache : public EnvironmentTest {
protected:
  TempFolder cache;

  std::filesystem::path CacheFile() const {
    return engine::NavMesh::CachePath(job->geometry, content::EnvironmentNavSettings(), cache.path());
  }
  // Whether the block stands at (x, 0, 0): the walk from the west edge stops short of it.
  bool BlockedAt(float x) { return !Reaches({-10, 0, 0}, {x, 0, 0}, 0.5f); }
};

TEST_F(EnvironmentCache, ASecondLoadReadsTheStoredMesh) {
  const content::EnvironmentData place = SmallPlace(0);
  ASSERT_TRUE(Load(place, cache.path()));
  const std::filesystem::path file = CacheFile();
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto written = std::filesystem::last_write_time(file);
  const int polygons = nav.mesh()->polygonCount();

  EXPECT_EQ(RebakeLines([&] { ASSERT_TRUE(Load(place, cache.path())); }), 0);
  EXPECT_EQ(CacheFile(), file);
  EXPECT_EQ(std::filesystem::last_write_time(file), written); // read, not written again
  EXPECT_EQ(nav.mesh()->polygonCount(), polygons);
  EXPECT_TRUE(BlockedAt(0));
}

TEST_F(EnvironmentCache, AChangedPlaceNeverGetsTheOldMesh) {
  ASSERT_TRUE(Load(SmallPlace(0), cache.path()));
  const std::filesystem::path before = CacheFile();
  ASSERT_TRUE(BlockedAt(0));

  // The block moved: a new file, baked for the new geometry.
  ASSERT_TRUE(Load(SmallPlace(6), cache.path()));
  const std::filesystem::path after = CacheFile();
  EXPECT_NE(after, before);
  EXPECT_TRUE(BlockedAt(6));
  EXPECT_FALSE(BlockedAt(0));

  // A stale file under the new name (the old mesh, as a copy left by another build) is rebaked.
  std::filesystem::copy_file(before, after, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(RebakeLines([&] { ASSERT_TRUE(Load(SmallPlace(6), cache.path())); }), 1);
  EXPECT_TRUE(BlockedAt(6));
  EXPECT_FALSE(BlockedAt(0));
}

TEST_F(EnvironmentCache, ADamagedFileIsBakedAgain) {
  const content::EnvironmentData place = SmallPlace(0);
  ASSERT_TRUE(Load(place, cache.path()));
  const std::filesystem::path file = CacheFile();
  const int polygons = nav.mesh()->polygonCount();
  const auto size = std::filesystem::file_size(file);
  {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(static_cast<std::streamoff>(size / 2));
    io.put('\x5a').put('\xa5').put('\x5a');
  }
  EXPECT_EQ(RebakeLines([&] { ASSERT_TRUE(Load(place, cache.path())); }), 1);
  ASSERT_TRUE(nav.mesh());
  EXPECT_EQ(nav.mesh()->polygonCount(), polygons);
  EXPECT_TRUE(BlockedAt(0));
  EXPECT_EQ(RebakeLines([&] { ASSERT_TRUE(Load(place, cache.path())); }), 0); // stored sound again
}

} // namespace
