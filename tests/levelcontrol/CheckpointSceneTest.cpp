// The checkpoint game as the shipped GamePlay builder makes it from quick play: never the mission
// flow beside it, the real enemies of each checkpoint, and the bot winning a level in each place.
#include "support/HeadlessEngine.h"

#include "content/CheckpointLevelScene.h"
#include "content/Scenes.h"
#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "enemies/EnemyRoster.h"
#include "levelcontrol/ESpawnerPoints.h"
#include "levelcontrol/EnemyLink.h"
#include "levelcontrol/GamePlayManager.h"
#include "levelcontrol/LevelStatistics.h"
#include "levelflow/GamePlayHandler.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sky.h"
#include "platform/store/StoreSystem.h"
#include "player/FPSPlayer.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

namespace {

using testing_support::TempFolder;

struct SceneData {
  TempFolder data;
};

class QuickPlay : protected SceneData, public testing_support::HeadlessEngine {
protected:
  GameManager& game = GameManager::Instance();

  explicit QuickPlay(bool autoplay = false) {
    InstallGameSystems(engine, {.dataDir = data.path(), .storeFile = engine::PreferenceStore::FileIn(data.path())});
    content::RegisterScenes(
        engine, {.navCacheFolder = std::filesystem::temp_directory_path() / "outpost-navmesh", .autoplay = autoplay});
  }

  bool Load(int mode, int level, bool quickPlay) {
    game.currentMode = mode;
    game.currentLevelNumber = level;
    game.quickPlay = quickPlay;
    game.TDMMode = false;
    const bool loaded = engine.LoadScene("GamePlay");
    Step(2);
    return loaded;
  }
  enemies::EnemyRoster* roster() const { return enemies::FindRoster(const_cast<engine::Engine&>(engine)); }
};

TEST_F(QuickPlay, TheSceneRunsOneKillPathEitherWay) {
  for (const bool quickPlay : {true, false})
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << (quickPlay ? ", quick play" : ", story"));
      ASSERT_TRUE(Load(mode, 2, quickPlay)) << (engine.lastRefusal().empty() ? "" : engine.lastRefusal().front());
      std::vector<LevelStatistics*> chains;
      engine.FindObjectsOfType(chains, true);
      EXPECT_EQ(engine.FindObjectOfType<GamePlayHandler>(true) != nullptr, !quickPlay) << "the mission flow";
      EXPECT_EQ(!chains.empty(), quickPlay) << "the checkpoint chains";
      if (quickPlay) {
        EXPECT_EQ(GamePlayManager::instance->LevelMg->object().name(), "L02");
      }
    }
}

TEST_F(QuickPlay, ThePlayersViewShowsTheSkyOfTheTimeOfDay) {
  glm::vec4 horizon[2];
  for (const bool quickPlay : {true, false})
    for (int env = 1; env <= 2; ++env) {
      SCOPED_TRACE(testing::Message() << "env " << env << (quickPlay ? ", quick play" : ", story"));
      game.currentEnv = env;
      ASSERT_TRUE(Load(1, 1, quickPlay));
      const engine::Camera* view = engine::Camera::Main(engine);
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->clearFlags, engine::CameraClear::Skybox) << "the player sees the sky, not a flat colour";
      engine::RenderSystem* render = engine::RenderSystem::Of(engine);
      ASSERT_TRUE(render && render->settings().skybox);
      if (quickPlay) horizon[env - 1] = render->settings().skybox->GetColor(engine::kSkyHorizonColor);
    }
  EXPECT_NE(horizon[0], horizon[1]) << "dusk has a sky of its own";
}

TEST_F(QuickPlay, EachCheckpointBringsRealEnemiesWhoseDeathsAdvanceIt) {
  ASSERT_TRUE(Load(1, 1, true));
  LevelStatistics& level = *GamePlayManager::instance->LevelMg;
  StepSeconds(2);
  ASSERT_NE(roster(), nullptr);
  EXPECT_EQ(roster()->aliveCount(), level.NumberOfEnemies[0]) << "the first checkpoint's enemies";
  std::vector<enemies::AI*> living;
  roster()->Alive(living);
  for (enemies::AI* ai : living)
    ai->object().GetComponent<enemies::CharacterDamage>()->ApplyDamage(1000, {0, 0, 1}, ai->transform().position(),
                                                                       nullptr, true, false, nullptr, nullptr, 0);
  Step();
  EXPECT_EQ(level.CurrentCheckpoint, 1) << "every death on the roster counts";
  EXPECT_EQ(GamePlayManager::instance->coins->text, std::to_string(game.GetCoins())) << "the kills' coins show";
  StepSeconds(2);
  EXPECT_EQ(roster()->aliveCount(), level.NumberOfEnemies[1]) << "the second checkpoint's enemies";
}

TEST_F(QuickPlay, AFallenEnemyNoLongerCountsAsAlive) {
  ASSERT_TRUE(Load(1, 1, true));
  StepSeconds(2);
  std::vector<enemies::AI*> living;
  roster()->Alive(living);
  ASSERT_FALSE(living.empty());
  const engine::Ref<engine::SceneObject> enemy(&living[0]->object());
  EXPECT_TRUE(levelcontrol::IsAlive(*enemy));
  living[0]->object().GetComponent<enemies::CharacterDamage>()->ApplyDamage(
      1000, {0, 0, 1}, living[0]->transform().position(), nullptr, true, false, nullptr, nullptr, 0);
  Step();
  ASSERT_TRUE(enemy && enemy->activeInHierarchy()) << "the body lies where it fell";
  EXPECT_FALSE(levelcontrol::IsAlive(*enemy)) << "a corpse is not alive";
}

TEST_F(QuickPlay, APointSpawnerHandsItsOrdersToTheEnemiesItMakes) {
  ASSERT_TRUE(Load(1, 1, true));
  engine::SceneObject* o = engine.CreateObject("Waves");
  o->SetActive(false);
  auto* spawner = o->AddComponent<ESpawnerPoints>();
  spawner->ObjectsToSpawn = {GamePlayManager::instance->GetEnemyWithID(0)};
  for (const bool hunt : {true, false}) {
    engine::SceneObject* point = o->CreateChild("Point");
    point->transform.SetPosition({hunt ? 3.f : -3.f, 0, -40});
    spawner->SpawnPoints.emplace_back(point);
    spawner->enemyInitValues.push_back({.waypointGroup = {}, .firstWaypoint = 1, .huntPlayer = hunt});
  }
  spawner->positionBasedInst = true;
  spawner->useSpawnInOneWave = true;
  spawner->spawnInOneWave = 2;
  spawner->maxtoSpawn = 2;
  spawner->spawndelay = 0.1f;
  o->SetActive(true);
  StepSeconds(0.5);
  ASSERT_EQ(spawner->spawnedEnemies.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto* ai = spawner->spawnedEnemies[i]->GetComponent<enemies::AI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->spawned);
    EXPECT_EQ(ai->huntPlayer, i == 0) << "the point's orders win over the enemy's own draw";
    if (i == 1) {
      EXPECT_TRUE(ai->standWatch) << "no path: it stands watch";
    }
  }
}

// The bot plays a level from its start to the win dialog, in a fresh engine as a player starts it,
// with a fixed seed: one level in each place. The village's has its patrol drop a man on a tree's
// crown, seen only from a few spots; the yard's brings waves and a patrol at the last checkpoint,
// and the yard's levels end with the bomb to defuse.
struct CheckpointLevel {
  const char* place;
  int mode, level;
};
void PrintTo(const CheckpointLevel& l, std::ostream* out) {
  *out << l.place << ": mode " << l.mode << " level " << l.level;
}

class QuickPlayBot : public QuickPlay {
protected:
  QuickPlayBot() : QuickPlay(true) { engine.random().Seed(1); }

  bool Start(int mode, int level) {
    game.currentMode = mode;
    game.SetLevelNumberUnlockForCurrentChapter(level); // the level is the highest open one
    return Load(mode, level, true);
  }
  // The bot alone in the level: it sees and hears no enemy, and none can hurt it.
  bot::Autoplay& Unopposed() {
    auto* bot = engine.FindObjectOfType<bot::Autoplay>();
    bot->enemies = nullptr;
    engine.FindObjectOfType<FPSPlayer>()->invulnerable = true;
    return *bot;
  }
};

TEST_F(QuickPlayBot, WithNoEnemyAboutItWalksUpToTheActiveCheckpointsFlag) {
  ASSERT_TRUE(Start(2, 1));
  Unopposed();
  const LevelStatistics& level = *GamePlayManager::instance->LevelMg;
  const glm::vec3 flag = level.Checkpoints[static_cast<size_t>(level.CurrentCheckpoint)]->transform.position();
  const FPSPlayer& player = *engine.FindObjectOfType<FPSPlayer>();
  ASSERT_GT(glm::distance(player.transform().position(), flag), 10) << "the flag is a walk away";
  StepSeconds(25);
  const glm::vec3 at = player.transform().position();
  EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(flag.x, flag.z)), 2.f);
}

TEST_F(QuickPlayBot, LowOnHealthWithNothingInSightItUsesAnInjection) {
  ASSERT_TRUE(Start(1, 1));
  Unopposed();
  game.SetInjection(1 - game.GetInjection());
  FPSPlayer& player = *engine.FindObjectOfType<FPSPlayer>();
  player.hitPoints = 30;
  StepSeconds(4);
  EXPECT_EQ(game.GetInjection(), 0);
  EXPECT_GT(player.hitPoints, 30);
}

class QuickPlayBotWins : public QuickPlayBot, public testing::WithParamInterface<CheckpointLevel> {};

TEST_P(QuickPlayBotWins, PlaysToTheWinDialog) {
  const auto [place, mode, level] = GetParam();
  ASSERT_TRUE(Start(mode, level));
  bot::Outcome outcome = bot::Outcome::Playing;
  for (int second = 0; second < 300 && outcome == bot::Outcome::Playing; ++second) {
    StepSeconds(1);
    outcome = content::CheckpointOutcome();
  }
  EXPECT_EQ(bot::OutcomeName(outcome), bot::OutcomeName(bot::Outcome::Won));
  // The dialog follows a few game seconds later, longer when the last kill slowed time down.
  for (int second = 0; second < 20 && !GamePlayManager::instance->isdialogOpen; ++second) StepSeconds(1);
  EXPECT_TRUE(GamePlayManager::instance->isdialogOpen) << "to the win dialog";
  EXPECT_EQ(game.GetCurrentChapterLevelUnlock(), level + 1) << "the next level opens";
}

INSTANTIATE_TEST_SUITE_P(EachPlace, QuickPlayBotWins,
                         testing::Values(CheckpointLevel{"Desert", 1, 1}, CheckpointLevel{"Village", 2, 11},
                                         CheckpointLevel{"Yard", 3, 23}, CheckpointLevel{"YardFirstBomb", 3, 1}),
                         [](const testing::TestParamInfo<CheckpointLevel>& info) { return info.param.place; });

} // namespace
