// The shipped level records on their places: every level of every mode loads with its place, on
// the designed curve of enemies and waves, and every point a record gives (the start, the enemy
// points, the bomb, the pickups) stands on the place's navmesh, reachable from the start.
#include "EnvironmentFixture.h"

#include "content/GamePlaySceneLevel.h"
#include "platform/nav/NavMesh.h"

#include <gmock/gmock.h>

namespace {

using testing_support::EnvironmentTest;
using testing_support::TempFolder;

std::vector<std::string> Kinds(int mode, int level) {
  if (mode == 2) level += 3; // the village's waves harden three levels sooner
  if (level <= 3) return {"pistol", "pistol", "pistol"};
  if (level <= 9) return {"pistol", "pistol", "shotgun"};
  return {"pistol", "shotgun", "shotgun", "bomber"};
}

size_t Enemies(int mode, int level) {
  const int n = level - 1;
  return static_cast<size_t>(mode == 1 ? 4 + n / 2 : mode == 2 ? 5 + n / 2 : 4 + n / 3);
}

TEST(StoryLevels, EveryLevelLoadsWithItsPlaceOnTheDesignedCurve) {
  const char* places[] = {"", "desert", "village", "industrial"};
  for (int mode = 1; mode <= 3; ++mode)
    for (int level = 1; level <= 24; ++level) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " level " << level);
      const auto content = content::LoadLevelContent(mode, level);
      ASSERT_TRUE(content) << testing::PrintToString(content.problems);
      const LevelRecord& r = content->record();
      EXPECT_EQ(content->place.name, places[mode]);
      EXPECT_EQ(r.enemies.size(), Enemies(mode, level));
      EXPECT_EQ(r.waveKinds, Kinds(mode, level));
      EXPECT_EQ(r.cutScene.has_value(), PlaysIntro(level));
      EXPECT_EQ(r.bomb.has_value(), mode == 3);
      EXPECT_FALSE(r.levelStartingText.empty());
    }
}

class StoryLevelPoints : public EnvironmentTest {
protected:
  TempFolder cache;
};

TEST_F(StoryLevelPoints, EveryPointStandsOnTheNavmeshWithinReachOfTheStart) {
  for (int mode = 1; mode <= 3; ++mode) {
    const auto table = LoadLevelTable(mode);
    ASSERT_TRUE(table);
    const auto place = content::LoadEnvironment(table->environment);
    ASSERT_TRUE(place) << testing::PrintToString(place.problems);
    ASSERT_TRUE(Load(*place, cache.path()));
    for (const LevelRecord& r : table->levels) {
      std::vector<std::pair<std::string, glm::vec3>> points;
      for (size_t i = 0; i < r.enemies.size(); ++i) points.emplace_back(fmt::format("enemy {}", i), r.enemies[i].pos);
      if (r.bomb) points.emplace_back("bomb", r.bomb->pos);
      for (const LevelPickup& p : r.pickups) points.emplace_back("pickup", p.pos);
      glm::vec3 onMesh;
      ASSERT_TRUE(nav.mesh()->SamplePosition(r.start.pos, 0.5f, onMesh)) << "mode " << mode << " level " << r.level;
      for (const auto& [what, at] : points) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " level " << r.level << " " << what << " at " << at.x
                                        << ", " << at.z);
        EXPECT_TRUE(nav.mesh()->SamplePosition(at, 0.6f, onMesh));
        EXPECT_TRUE(Reaches(r.start.pos, at, 1.f));
      }
    }
  }
}

} // namespace
