// The gameplay scene as the game builds it: the player rig at the level's start point, set up and
// wired to the mission flow, on a place whose navmesh comes from the cache when it can.
#include "support/HeadlessEngine.h"

#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "levelflow/LevelRecords.h"
#include "nav/NavFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/CameraRig.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/FirstPersonView.h"
#include "platform/ui/Text.h"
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
  // Loads the gameplay scene for a level of a story or bomb mode and runs `frames` frames.
  void Play(int mode, int level, int frames = 2) {
    GameManager& game = GameManager::Instance();
    game.currentMode = mode;
    game.currentLevelNumber = level;
    game.TDMMode = false;
    engine.LoadScene("GamePlay");
    Step(frames);
  }
  // From two metres short of the pickup, facing it, a second's walk over it.
  void WalkOnto(FPSPlayer& player, const engine::SceneObject& pickup) {
    player.transform().SetPositionAndRotation(pickup.transform.position() - glm::vec3(0, 0, 2), glm::quat(1, 0, 0, 0));
    Step();
    engine::TouchInputRig& rig = engine.GetSystem<engine::InputSystem>()->rig();
    rig.SetAxis(engine::input::kMoveY, engine::InputSource::Script, 1);
    StepSeconds(1.2);
    rig.SetAxis(engine::input::kMoveY, engine::InputSource::Script, 0);
    StepSeconds(0.3);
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

TEST_F(GamePlayScene, TheIntroFliesOverTheLevelFromItsPointWithTheHudAwayThenOpensTheObjective) {
  Play(1, 1, 3);
  const auto records = LoadLevelTable(1);
  ASSERT_TRUE(records && records->Find(1)->cutScene);
  engine::SceneObject* intro = engine.Find("CutScene");
  ASSERT_NE(intro, nullptr);
  EXPECT_NEAR(glm::distance(intro->transform.position(), records->Find(1)->cutScene->pos), 0, 0.01f);
  EXPECT_EQ(engine::Camera::Main(engine)->object().name(), "MainCamera");
  const engine::Camera* flyOver = intro->GetComponentInChildren<engine::Camera>();
  ASSERT_NE(flyOver, nullptr) << "its own camera draws the fly-over";
  EXPECT_EQ(flyOver->cullingMask & (1u << engine::kFirstPersonLayer), 0u) << "without the gun in the player's hands";
  EXPECT_EQ(engine.Find("HUD"), nullptr) << "the HUD is away during the intro";
  GamePlayHandler* flow = GameManager::Instance().gamePlayHandler();
  EXPECT_FALSE(flow->ObjectivePanel->activeSelf());
  StepSeconds(5.2);
  EXPECT_EQ(engine.Find("CutScene"), nullptr);
  EXPECT_NE(engine.Find("HUD"), nullptr);
  EXPECT_NE(engine.Find("PlayerHUD"), nullptr);
  EXPECT_TRUE(flow->ObjectivePanel->activeSelf());
}

// The level's pickups are the loadout's: the player walking over one takes it into the stock and
// the HUD's count, and it is gone while the others still lie.
TEST_F(GamePlayScene, WalkingOverALevelsPickupsTakesEachIntoTheStockAndTheHud) {
  Play(1, 2); // no intro; an injection, a grenade and a drink
  GameManager& game = GameManager::Instance();
  GamePlayHandler* flow = game.gamePlayHandler();
  ASSERT_NE(flow, nullptr);
  FPSPlayer& player = *flow->fPSComponent;
  flow->StartGame();
  engine::SceneObject* pickups = engine.Find("Pickups");
  ASSERT_NE(pickups, nullptr);
  ASSERT_EQ(pickups->transform.childCount(), 3);
  struct Kind {
    const char* name;
    int (GameManager::*count)() const;
    engine::Ref<engine::Text> text;
  };
  const Kind kinds[] = {{"Injection", &GameManager::GetInjection, player.injectionText},
                        {"Grenade", &GameManager::GetGrenades, player.grenadeAmmoText},
                        {"Drink", &GameManager::GetDrink, player.drinkText}};
  int left = 3;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    engine::Transform* lying = pickups->transform.Find(kind.name);
    ASSERT_NE(lying, nullptr);
    engine::Ref<engine::SceneObject> pickup(&lying->object());
    const int before = (game.*kind.count)();
    WalkOnto(player, *pickup);
    EXPECT_EQ((game.*kind.count)(), before + 1);
    ASSERT_TRUE(kind.text);
    EXPECT_EQ(kind.text->text, std::to_string(before + 1));
    EXPECT_FALSE(pickup) << "taken and gone";
    EXPECT_EQ(pickups->transform.childCount(), --left) << "the others still lie";
  }
}

// An enemy's drop is the same pickup: spawned at the dead enemy's item point, it settles on the
// ground and is taken by walking over it.
TEST_F(GamePlayScene, AnEnemysDropSettlesOnTheGroundAndIsTaken) {
  Play(1, 2);
  GameManager& game = GameManager::Instance();
  FPSPlayer& player = *game.gamePlayHandler()->fPSComponent;
  game.gamePlayHandler()->StartGame();
  const glm::vec3 feet = player.transform().position();
  for (const auto& [drop, count] :
       {std::pair{"InjectionPickup", &GameManager::GetInjection}, std::pair{"DrinkPickup", &GameManager::GetDrink}}) {
    SCOPED_TRACE(drop);
    engine::Ref<engine::SceneObject> item(engine.Spawn(drop, feet + glm::vec3(0, 0.3f, 4), glm::quat(1, 0, 0, 0)));
    ASSERT_TRUE(item) << "the enemies' drop is a template of the scene";
    Step(2);
    EXPECT_NEAR(item->transform.position().y, feet.y, 0.05f) << "on the ground, not in the air";
    const int before = (game.*count)();
    WalkOnto(player, *item);
    EXPECT_EQ((game.*count)(), before + 1);
    EXPECT_FALSE(item) << "taken and gone";
  }
}

// A bomb-defuse level holds one bomb: at the record's point, hidden until the last kill.
TEST_F(GamePlayScene, ABombLevelHoldsOneBombHiddenAtItsPoint) {
  Play(3, 2);
  engine::SceneObject* container = engine.Find("LevelContainer");
  ASSERT_NE(container, nullptr);
  engine::Transform* bomb = container->transform.Find("Mode3/L02/Bomb");
  ASSERT_NE(bomb, nullptr);
  EXPECT_FALSE(bomb->object().activeSelf());
  const auto records = LoadLevelTable(3);
  ASSERT_TRUE(records && records->Find(2)->bomb);
  EXPECT_NEAR(glm::distance(bomb->position(), records->Find(2)->bomb->pos), 0, 0.01f);
  int lamps = 0;
  std::vector<engine::Transform*> open{bomb};
  while (!open.empty()) {
    engine::Transform* t = open.back();
    open.pop_back();
    lamps += t->object().name() == "Lamp";
    for (int i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
  }
  EXPECT_EQ(lamps, 1) << "one bomb, one blinking lamp";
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
