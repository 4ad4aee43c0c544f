// The mode-wise placement as the gameplay scene runs it: the player at the level's start point
// facing its way, the other modes' containers gone, the kill target set before the objective
// names it, the waves at the level's points in order, and the bomb after the last kill in mode 3.
// A hand-built scene covers what the shipped scene never does: team deathmatch, the try-out
// override and the mode-wise variant.
#include "MissionFlowFixture.h"

#include "levelflow/AutoEnableRandomeObject.h"
#include "levelflow/LevelRecords.h"
#include "levelflow/Player_EnemyPosModeWise.h"
#include "levelflow/Player_EnemyPosMode_LevelWise.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <cmath>

namespace {

using testing_support::MissionFlow;

// Brings the angle into -180 to 180, so a heading of 270 becomes -90 and can be compared with the
// yaw in the level records.
float Yaw(const engine::Transform& t) { return std::remainder(t.eulerAngles().y, 360.f); }

// Stand-ins for the enemy kinds, so the waves can be counted without the soldiers' bodies.
class Placement : public MissionFlow {
protected:
  // Filled in spawn order, which the wave test relies on when it matches index i with the level's
  // enemy point i.
  std::vector<engine::Ref<engine::SceneObject>> spawned;

  // Swaps the level's enemy kinds for stand-ins of the same names, before START.
  void StandIns() {
    // A reference to the placement's own list, so the new build functions take effect in the
    // scene. The names and the number of kinds stay the same, and the latter sets the length of a
    // wave.
    std::vector<engine::Template>& kinds = placement().enemies;
    for (engine::Template& t : kinds)
      t.build = [this, name = t.name](engine::Scene& scene) {
        engine::SceneObject* o = scene.CreateObject(name);
        spawned.emplace_back(o);
        return o;
      };
  }
  // Opens a level as the menus do, the kill target left to the placement.
  GamePlayHandler& Open(int mode, int level) {
    // Writes the choice straight into the game state, which has to be there before the scene
    // loads. The two steps after the load let the scene come up, so that its handler and placement
    // can be found.
    game.currentMode = mode;
    game.currentLevelNumber = level;
    game.TDMMode = false;
    engine.LoadScene("GamePlay");
    Step(2);
    StandIns();
    return *game.gamePlayHandler();
  }
  // Reads the level table on its own, so the scene is checked against the data and not against
  // itself. A table that fails to load is reported and gives an empty record; the level asked for
  // must exist in the table.
  LevelRecord Record(int mode, int level) {
    const auto table = LoadLevelTable(mode);
    EXPECT_TRUE(table);
    return table ? *table->Find(level) : LevelRecord{};
  }
  // Looked up on every call because each scene load brings a new placement. One must be in the
  // scene, as the result is dereferenced unchecked.
  Player_EnemyPosMode_LevelWise& placement() { return *engine.FindObjectOfType<Player_EnemyPosMode_LevelWise>(); }
  // Kills everyone spawned so far, as their deaths would report it.
  void KillAll(GamePlayHandler& flow) {
    // Enemies already switched off are passed over, so nobody is reported dead twice and a test
    // may kill some by hand first.
    for (auto& o : spawned)
      if (o && !o->isDestroyed() && o->activeSelf()) {
        o->SetActive(false);
        flow.UpdateKillStatus();
      }
  }
  int alive() const {
    int n = 0;
    for (const auto& o : spawned) n += o && o->activeSelf();
    return n;
  }
};

TEST_F(Placement, ThePlayerStartsAtTheLevelsPointFacingItsWayInEveryMode) {
  for (const auto& [mode, level] : {std::pair{1, 2}, std::pair{2, 11}, std::pair{3, 24}}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode << " level " << level);
    const LevelRecord record = Record(mode, level);
    GamePlayHandler& flow = Start(mode, level);
    const engine::Transform& player = flow.fPSComponent->transform();
    EXPECT_NEAR(glm::distance(player.position(), record.start.pos), 0, 0.05f);
    EXPECT_NEAR(Yaw(player), record.start.yaw, 0.5f);
    // Only the chosen mode's container is left, with only the chosen level's container shown.
    const engine::SceneObject* container = engine.Find("LevelContainer");
    ASSERT_NE(container, nullptr);
    for (int other = 1; other <= 3; ++other)
      EXPECT_EQ(engine.Find("Mode" + std::to_string(other)) != nullptr, other == mode) << "mode " << other;
    // The start point hangs directly under its level's container, so its parent tells which level
    // was chosen.
    const engine::SceneObject* chosen = placement().GetPlayerStandPos()->parent();
    EXPECT_EQ(chosen->name(), fmt::format("L{:02}", level));
    EXPECT_TRUE(chosen->activeInHierarchy());
    // The lists are indexed by mode and level number, with slot 0 as filler, and reach only as far
    // as the chosen one: mode 2 level 11 gives 3 modes and 12 levels.
    EXPECT_EQ(placement().modeWiseSpawner.size(), static_cast<size_t>(mode) + 1);
    EXPECT_EQ(placement().modeWiseSpawner[static_cast<size_t>(mode)].levelWiseData.size(),
              static_cast<size_t>(level) + 1);
  }
}

TEST_F(Placement, WavesUseTheLevelsPointsInOrderEachAfterTheLastIsDead) {
  const LevelRecord record = Record(1, 4);
  // The steps below count on these numbers: five enemies in waves of three kinds come as three and
  // then two.
  ASSERT_EQ(record.enemies.size(), 5u);
  ASSERT_EQ(record.waveKinds.size(), 3u);
  GamePlayHandler& flow = Open(1, 4);
  EXPECT_EQ(game.totalEnemies, 5) << "set when the objective opened, before START";
  ButtonIn(flow.ObjectivePanel, "Start")->Press();
  // Checks the number first, so the loop never indexes past the spawned list, then the place and
  // heading of each enemy in spawn order.
  const auto expectSpawnedAt = [&](size_t count) {
    ASSERT_EQ(spawned.size(), count);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_NEAR(glm::distance(spawned[i]->transform.position(), record.enemies[i].pos), 0, 0.01f) << "enemy " << i;
      EXPECT_NEAR(Yaw(spawned[i]->transform), record.enemies[i].yaw, 0.5f) << "enemy " << i;
    }
  };
  StepSeconds(2.9);
  EXPECT_TRUE(spawned.empty()) << "each spawn waits 3 s";
  StepSeconds(0.2);
  expectSpawnedAt(1);
  // This reaches 9.1 s after START, enough for the spawns due at 3, 6 and 9 s.
  StepSeconds(6);
  expectSpawnedAt(3); // a wave is as long as the kinds list
  StepSeconds(10);
  expectSpawnedAt(3); // the next wave waits for the kills
  // Killed by hand because KillAll would finish the whole wave; the later KillAll skips this one
  // and reports the other two.
  spawned[0]->SetActive(false);
  flow.UpdateKillStatus();
  StepSeconds(10);
  expectSpawnedAt(3); // one dead of three is not enough
  KillAll(flow);
  // Two spawns of 3 s each, with a little to spare.
  StepSeconds(6.2);
  expectSpawnedAt(5); // the last wave is cut short at the level's count
  KillAll(flow);
  StepSeconds(10);
  EXPECT_EQ(spawned.size(), 5u);
  EXPECT_TRUE(flow.isComleted) << "every point used, every enemy dead: the level is won";
}

TEST_F(Placement, AStoppedLevelSpawnsNoMore) {
  GamePlayHandler& flow = Play(1, 1);
  StandIns();
  placement().InitializeSpawning();
  StepSeconds(3.1);
  ASSERT_EQ(spawned.size(), 1u);
  // The first enemy came at 3 s, so the second falls due in the middle of the ten paused seconds
  // and is held back.
  flow.Pause();
  StepSeconds(10);
  EXPECT_EQ(spawned.size(), 1u) << "no wave goes on behind the pause panel";
  flow.Resume();
  // Only two frames are given: the held spawn has already served its 3 s and must not wait again.
  // The third then takes its full 3 s.
  Step(2);
  EXPECT_EQ(spawned.size(), 2u) << "the spawn held by the pause comes with the resume";
  StepSeconds(3.1);
  EXPECT_EQ(spawned.size(), 3u);
}

TEST_F(Placement, BombLevelsBringTheBombOutAfterTheLastKill) {
  const LevelRecord record = Record(3, 1);
  ASSERT_TRUE(record.bomb);
  GamePlayHandler& flow = Play(3, 1);
  StandIns();
  Player_EnemyPosMode_LevelWise& p = placement();
  const LevelWiseStates& level = p.modeWiseSpawner[3].levelWiseData[1];
  ASSERT_TRUE(level.bombtoEnable);
  EXPECT_FALSE(level.bombtoEnable->activeSelf());
  EXPECT_NEAR(glm::distance(level.bombtoEnable->transform.position(), record.bomb->pos), 0, 0.01f);
  p.InitializeSpawning();
  // The kill target is made equal to the number of spawns, so that the last enemy to come is also
  // the last kill, which brings out the bomb.
  game.totalEnemies = p.totaltoSspawn;
  // Each pass gives one full wave time to appear, 9.3 s for three kinds, and then kills it. The
  // loop relies on every reported kill raising enemiesDied.
  while (static_cast<size_t>(game.enemiesDied) < record.enemies.size()) {
    StepSeconds(3.1 * static_cast<double>(record.waveKinds.size()));
    KillAll(flow);
  }
  Step(2);
  EXPECT_TRUE(level.bombtoEnable->activeSelf()) << "shown with the last kill";
  EXPECT_FALSE(flow.isComleted) << "mode 3 is won at the bomb, not by the kills";
  auto* popUp = flow.roggerAlertPopUp->GetComponent<AutoEnableRandomeObject>();
  // Together with the two frames above this stays short of 3 s after the last kill; the 0.3 s
  // below goes past it.
  StepSeconds(2.8);
  EXPECT_FALSE(p.bombSpawn);
  StepSeconds(0.3);
  EXPECT_TRUE(p.bombSpawn) << "the defuse call comes 3 s later";
  EXPECT_TRUE(popUp->bombDiffuseAlertText->activeSelf());
}

// A scene of the placement's own: three mode containers of two levels each.
class PlacementScene : public testing_support::HeadlessEngine {
protected:
  GameManager& game = GameManager::Instance();
  engine::SceneObject* root = Make("LevelContainer");
  // The rig's child, not the rig itself, is what the placement moves.
  engine::SceneObject* player = Make("PlayerRig")->CreateChild("Player");
  std::vector<engine::Ref<engine::SceneObject>> spawned;
  // The only enemy kind here: a bare object that notes itself in spawned whenever the placement
  // builds one.
  engine::Template grunt = engine.templates().Register("Grunt", [this](engine::Scene& scene) {
    engine::SceneObject* o = scene.CreateObject("Grunt");
    spawned.emplace_back(o);
    return o;
  });

  PlacementScene() {
    // The game state is shared and may carry values from an earlier test, so what the spawning
    // depends on starts from known values.
    game.TDMMode = false;
    game.enemiesDied = 0;
    game.GameStoped = false;
  }
  std::vector<ModeWiseStates> Modes() {
    // Four modes, and three levels in each, because slot 0 stays empty and the numbers serve as
    // indices.
    std::vector<ModeWiseStates> modes(4);
    for (int m = 1; m <= 3; ++m) {
      engine::SceneObject* mode = root->CreateChild(fmt::format("Mode{}", m));
      // Both containers start hidden, so a container seen active later must have been shown by the
      // placement.
      mode->SetActive(false);
      modes[static_cast<size_t>(m)].levelWiseData.resize(3);
      for (int l = 1; l <= 2; ++l) {
        engine::SceneObject* level = mode->CreateChild(fmt::format("L{:02}", l));
        level->SetActive(false);
        LevelWiseStates& states = modes[static_cast<size_t>(m)].levelWiseData[static_cast<size_t>(l)];
        states.playerPosition = level->CreateChild("StartPoint");
        // The point spells out its own mode and level: mode 2 level 2 starts at (20, 0, 2), so a
        // wrong choice shows in the coordinates.
        states.playerPosition->transform.SetPosition({10.f * m, 0, static_cast<float>(l)});
        for (int e = 0; e < 2; ++e) states.enemyLevelWisePos.emplace_back(level->CreateChild("EnemyPos"));
      }
    }
    return modes;
  }
  // The placement is created with its scene data in place, as a scene's builder makes it.
  template <typename T> T* Created(const std::function<void(T&)>& setUp) {
    engine::SceneObject* o = Make("Placement");
    // On an inactive object the component does not start yet. The set-up fills its fields first;
    // activating it and stepping once then runs its start-up on complete data.
    o->SetActive(false);
    T* p = o->AddComponent<T>();
    setUp(*p);
    o->SetActive(true);
    Step();
    return p;
  }
  Player_EnemyPosMode_LevelWise* LevelWise(std::function<void(Player_EnemyPosMode_LevelWise&)> setUp) {
    return Created<Player_EnemyPosMode_LevelWise>([&](Player_EnemyPosMode_LevelWise& p) {
      p.modeWiseSpawner = Modes();
      p.player = player;
      p.enemies = {grunt};
      // Runs after the defaults, so a test can override them, for instance by clearing the enemy
      // list.
      setUp(p);
    });
  }
};

TEST_F(PlacementScene, ATeamMatchThrowsTheLevelDataAwayAndSpawnsNothing) {
  game.TDMMode = true;
  LevelWise([](auto&) {});
  EXPECT_EQ(engine.Find("LevelContainer"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Player_EnemyPosMode_LevelWise>(), nullptr);
  // Longer than the 3 s before a first spawn, so a wave begun by mistake would show up.
  StepSeconds(5);
  EXPECT_TRUE(spawned.empty());
  game.TDMMode = false;
}

TEST_F(PlacementScene, ATryOutSceneIsItsOwnLevelWhateverTheMenuChose) {
  game.currentMode = 1;
  game.currentLevelNumber = 1;
  LevelWise([](Player_EnemyPosMode_LevelWise& p) {
    // With this set, the placement's own mode and level numbers win and are written into the game
    // state over the 1 and 1 chosen above.
    p.IsGamPLay = true;
    p.modeNumber = 2;
    p.levelNumber = 2;
  });
  EXPECT_EQ(game.currentMode, 2);
  EXPECT_EQ(game.currentLevelNumber, 2);
  EXPECT_EQ(player->transform.position(), glm::vec3(20, 0, 2));
  EXPECT_EQ(engine.Find("Mode1"), nullptr);
  EXPECT_EQ(engine.Find("Mode3"), nullptr);
  ASSERT_NE(engine.Find("Mode2"), nullptr);
  EXPECT_TRUE(engine.Find("Mode2")->activeSelf()) << "the chosen mode's and level's containers are shown";
}

TEST_F(PlacementScene, AnEmptyEnemyListSpawnsNoOneAndSaysSo) {
  game.currentMode = 1;
  game.currentLevelNumber = 1;
  Player_EnemyPosMode_LevelWise* p = LevelWise([](Player_EnemyPosMode_LevelWise& p) { p.enemies.clear(); });
  p->InitializeSpawning();
  // Time for two spawns, had there been anything to spawn.
  StepSeconds(7);
  EXPECT_TRUE(spawned.empty());
  EXPECT_EQ(p->spawnCounter, 0) << "no spawn, no count";
}

TEST_F(PlacementScene, TheModeWiseVariantDrawsPointsFromTheModeUpToTheTargetItFinds) {
  game.currentMode = 2;
  game.currentLevelNumber = 1;
  // Read by the placement at Init. With two kinds in the list it takes a second, shorter wave to
  // reach it.
  game.totalEnemies = 3;
  std::vector<glm::vec3> points{{1, 0, 1}, {2, 0, 2}};
  auto* p = Created<Player_EnemyPosModeWise>([&](Player_EnemyPosModeWise& p) {
    p.modeWiseSpawner.resize(3);
    // Index 0 is filler, so level 1 starts at the second point, which gets its place and heading
    // next.
    for (int l = 0; l <= 1; ++l) p.modeWiseSpawner[2].playerPosition.emplace_back(Make("Start"));
    p.modeWiseSpawner[2].playerPosition[1]->transform.SetPositionAndRotation({5, 0, 6},
                                                                             engine::Transform::Euler({0, 90, 0}));
    for (const glm::vec3& at : points) {
      p.modeWiseSpawner[2].enemyPosition.emplace_back(Make("EnemyPos"));
      p.modeWiseSpawner[2].enemyPosition.back()->transform.SetPosition(at);
    }
    p.player = player;
    p.enemies = {grunt, grunt};
  });
  EXPECT_EQ(player->transform.position(), glm::vec3(5, 0, 6));
  EXPECT_NEAR(Yaw(player->transform), 90, 0.01f);
  p->Init();
  StepSeconds(6.1);
  ASSERT_EQ(spawned.size(), 2u) << "a wave as long as the list";
  // The points are drawn, not used in order, so either one will do and both enemies may share one.
  for (const auto& o : spawned)
    EXPECT_THAT(points, testing::Contains(o->transform.position())) << "at one of the mode's points";
  StepSeconds(6);
  EXPECT_EQ(spawned.size(), 2u);
  // There is no mission flow in this scene to report kills, so the count is written directly. It
  // stands for the whole first wave and releases the next.
  game.enemiesDied = 2;
  // Long enough for two more spawns, yet only one may come: 2 + 1 reaches the target of 3.
  StepSeconds(6.1);
  EXPECT_EQ(spawned.size(), 3u) << "up to the target it took at Init";
  EXPECT_EQ(p->totaltoSspawn, 3);
}

} // namespace
