// The shipped level records on their places: every level of every mode loads with its place, on
// the designed curve of enemies and waves, and every point a record gives (the start, the enemy
// points, the bomb, the pickups) stands on the place's navmesh, reachable from the start, and
// clear of the place's props.
#include "EnvironmentFixture.h"

#include "content/GamePlaySceneLevel.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"

#include "menus/LevelSelection.h"
#include "platform/data/Assets.h"
#include "platform/ui/Button.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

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
      std::vector<engine::Collider*> inside;
      ASSERT_TRUE(nav.mesh()->SamplePosition(r.start.pos, 0.5f, onMesh)) << "mode " << mode << " level " << r.level;
      for (const auto& [what, at] : points) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " level " << r.level << " " << what << " at " << at.x
                                        << ", " << at.z);
        EXPECT_TRUE(nav.mesh()->SamplePosition(at, 0.6f, onMesh));
        EXPECT_TRUE(Reaches(r.start.pos, at, 1.f));
        // The navmesh snaps a point hidden in a prop to the prop's side; a man placed there would not.
        EXPECT_EQ(physics.OverlapSphere(at + glm::vec3(0, 1.f, 0), 0.05f, inside), 0)
            << "inside " << (inside.empty() ? "" : inside[0]->transform().parent()->object().name());
      }
    }
  }
}

// A copy of the shipped assets with one level file changed.
class SpoiltLevels : public testing_support::HeadlessEngine {
protected:
  TempFolder copy;
  engine::AssetLocation shipped;

  SpoiltLevels() {
    std::filesystem::copy(std::filesystem::canonical(engine::Assets().folder), copy.path(),
                          std::filesystem::copy_options::recursive);
    shipped = engine::UseAssets({copy.path(), {}});
  }
  ~SpoiltLevels() override { engine::UseAssets(shipped); }
  // Replaces the first `from` after `after` in the file.
  void Replace(const std::string& name, const std::string& after, const std::string& from, const std::string& to) {
    std::stringstream text;
    text << std::ifstream(copy.path() / name).rdbuf();
    std::string s = text.str();
    const size_t at = s.find(from, s.find(after));
    ASSERT_NE(at, std::string::npos) << from;
    std::ofstream(copy.path() / name) << s.replace(at, from.size(), to);
  }
};

TEST_F(SpoiltLevels, TheMenuNeverOffersALevelThatDoesNotLoad) {
  InstallGameSystems(engine, {});
  EXPECT_EQ(content::PlayableLevels(2).size(), 24u);
  // Level 5's prop names nothing of the catalogue: level 5 alone is not offered.
  Replace("levels/mode2.json", R"({"level": 5,)", R"("props": [{"prop": ")", R"("props": [{"prop": "tank-turret-)");
  const std::vector<int> offered = content::PlayableLevels(2);
  EXPECT_EQ(offered.size(), 23u);
  EXPECT_THAT(offered, testing::Not(testing::Contains(5)));

  // The level screen locks it, though the player has opened every level.
  GameManager& game = GameManager::Instance();
  game.currentMode = 2;
  game.SetLevelNumberUnlockForSelectedChapter(2, 24);
  engine::SceneObject* panel = Make("LevelSelectionPanel");
  panel->SetActive(false);
  auto* screen = panel->AddComponent<LevelSelection>();
  screen->LevelButtons.emplace_back();
  for (int level = 1; level <= 24; ++level) {
    engine::SceneObject* tile = panel->CreateChild("Level");
    tile->AddComponent<engine::Button>();
    screen->LevelButtons.emplace_back(tile);
  }
  screen->playableLevels = content::PlayableLevels;
  panel->SetActive(true);
  for (int level = 1; level <= 24; ++level)
    EXPECT_EQ(screen->LevelButtons[static_cast<size_t>(level)]->GetComponent<engine::Button>()->interactable(),
              level != 5)
        << "level " << level;

  // A record the loader refuses takes its whole file with it: no level of the mode is offered.
  Replace("levels/mode2.json", R"({"level": 7,)", R"("timeLimit": 230)", R"("timeLimit": 230, "waves": 3)");
  EXPECT_TRUE(content::PlayableLevels(2).empty());
}

} // namespace
