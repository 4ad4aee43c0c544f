// The gameplay scene as the game builds it: the player rig at the level's start point, set up and
// wired to the mission flow.
#include "support/HeadlessEngine.h"

#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "levelflow/LevelRecords.h"
#include "platform/kit/CameraRig.h"
#include "platform/render/Camera.h"
#include "player/FPSPlayer.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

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

} // namespace
