// The gameplay scene as the game builds it: the player rig at the level's start point, set up and
// wired to the mission flow, on a place whose navmesh comes from the cache when it can.
#include "support/HeadlessEngine.h"

#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "levelflow/LevelRecords.h"
#include "nav/NavFixture.h"
#include "platform/kit/CameraRig.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/Camera.h"
#include "player/FPSPlayer.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <fstream>

namespace {

class GamePlayScene : public testing_support::HeadlessEngine {
protected:
  GamePlayScene() {
    InstallGameSystems(engine, {}); // as the app installs them, with a memory store
    content::RegisterScenes(engine);
  }
};

TEST_F(GamePlayScene, HoldsThePlayerAtTheStartPointWiredToTheMissionFlow) {
  GameManager::Instance().currentLevelNumber = 2; // a level without an intro
  engine.LoadScene("GamePlay");
  Step(2);
  GamePlayHandler* flow = GameManager::Instance().gamePlayHandler();
  ASSERT_NE(flow, nullptr);
  FPSPlayer* player = flow->fPSComponent.Get();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->object().parent(), nullptr) << "the rig's container is dissolved at set-up";
  EXPECT_EQ(engine.Find("PlayerRig"), nullptr);
  EXPECT_EQ(player->object().tag(), "Player");
  EXPECT_EQ(player->object().layer(), 11);
  const auto records = LoadLevelTable(1);
  ASSERT_TRUE(records);
  const LevelPoint& start = records->Find(2)->start;
  EXPECT_NEAR(glm::distance(player->transform().position(), start.pos), 0, 0.05f);
  EXPECT_EQ(engine::Camera::Main(engine), player->CameraControlComponent->mainCamera.Get());
  EXPECT_NE(player->WeaponBehaviorComponent.Get(), nullptr);

  flow->StartGame();
  EXPECT_TRUE(player->levelLoadFadeObj->activeSelf()) << "the level fades in as it starts";
}

// A story level's navmesh, as the scene loads it: baked into the cache the first time, read from it
// the next (the file is not written again), and baked again over a damaged file.
TEST(GamePlaySceneNavmesh, ALevelReadsItsCachedMeshAndRebakesADamagedOne) {
  testing_support::TempFolder cache;
  const auto load = [&] {
    engine::Engine engine;
    InstallGameSystems(engine, {});
    content::RegisterScenes(engine, {.navCacheFolder = cache.path()});
    GameManager::Instance().currentMode = 2;
    GameManager::Instance().currentLevelNumber = 4;
    GameManager::Instance().TDMMode = false;
    EXPECT_TRUE(engine.LoadScene("GamePlay"));
    engine.RunFrames(2, testing_support::kFrame);
    const auto* nav = engine.GetSystem<engine::NavSystem>();
    return nav && nav->mesh() ? nav->mesh()->polygonCount() : 0;
  };
  const auto files = [&] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(cache.path())) found.push_back(entry.path());
    return found;
  };
  const int polygons = load();
  ASSERT_GT(polygons, 0);
  ASSERT_EQ(files().size(), 1u) << "one file, named by the level's geometry";
  const std::filesystem::path file = files().front();
  const auto written = std::filesystem::last_write_time(file);

  EXPECT_EQ(testing_support::RebakeLines([&] { EXPECT_EQ(load(), polygons); }), 0);
  EXPECT_EQ(std::filesystem::last_write_time(file), written) << "read, not baked again";

  {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2));
    io.put('\x5a').put('\xa5');
  }
  EXPECT_EQ(testing_support::RebakeLines([&] { EXPECT_EQ(load(), polygons); }), 1) << "a damaged file is never trusted";
}

} // namespace
