// The three spawners' rules, with stand-in enemies that count their spawns: the point spawner's
// waves, gate and cap; the patrol spawner's minimum alive and its cap; the delayed single spawn.
#include "CheckpointFixture.h"

#include "levelcontrol/ESpawnerPoints.h"
#include "levelcontrol/EnemyInstantiatePosition.h"
#include "levelcontrol/SmartEnemySpawner.h"
#include "platform/physics/BoxCollider.h"

namespace {

using testing_support::CheckpointGame;
using testing_support::StandInEnemy;

// Drives three spawner components in a headless game, with simulated time stepped by hand and
// enemies that only count. The fixture builds point spawners through one helper, while the patrol
// and single-spawn tests build their own objects. Each test steps time just short of or just past
// a spawn moment and then compares the size of the shared `spawned` list, which also takes in
// enemies spawned directly through the engine. Killing living enemies is what opens the next wave
// or lets the patrol spawner refill.
class Spawners : public CheckpointGame {
protected:
  std::vector<engine::Template> kinds = Kinds().templates;

  // Builds the spawner on an inactive object and activates it as the last step, so activation
  // finds the lists and limits already filled. The delays a test measures therefore run from this
  // call's return.
  ESpawnerPoints& PointSpawner(int points, int perWave, int max, bool pointsAreTheCap) {
    engine::SceneObject* o = Make("PointSpawner");
    o->SetActive(false);
    auto* spawner = o->AddComponent<ESpawnerPoints>();
    spawner->ObjectsToSpawn = {kinds[0], kinds[1], kinds[2]};
    for (int i = 0; i < points; ++i) {
      engine::SceneObject* p = o->CreateChild("Point");
      // Point i stands at x = i, so a spawned enemy's x tells which point it came from.
      p->transform.SetPosition({static_cast<float>(i), 0, 5});
      spawner->SpawnPoints.emplace_back(p);
      spawner->enemyInitValues.push_back({});
    }
    spawner->positionBasedInst = true;
    spawner->useSpawnInOneWave = true;
    spawner->spawnInOneWave = perWave;
    spawner->maxtoSpawn = max;
    // When this is true the number of points is the cap and `max` does not count: the first test
    // passes max 0 with 6 points and gets 6 enemies.
    spawner->useSpawnPointsAsMaxSpawn = pointsAreTheCap;
    o->SetActive(true);
    return *spawner;
  }
};

TEST_F(Spawners, PointSpawnerWaveWaitsForTheLastKillOfTheOneBefore) {
  ESpawnerPoints& spawner = PointSpawner(6, 3, 0, true);
  // Spawns fall at 3, 6 and 9 s. This step ends at 3.1 s with one enemy, and the next ends at 9.1
  // s with the wave of three.
  StepSeconds(3.1);
  EXPECT_EQ(spawned.size(), 1u) << "3 s before each spawn";
  StepSeconds(6);
  ASSERT_EQ(spawned.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(spawned[i]->transform.position().x, i) << "wave 1 at points 0 to 2";
  KillLiving(2);
  StepSeconds(10);
  EXPECT_EQ(spawned.size(), 3u) << "one of the wave still stands";
  KillLiving(1);
  StepSeconds(9.2);
  ASSERT_EQ(spawned.size(), 6u) << "the next wave once the last one is dead";
  EXPECT_EQ(spawned[3]->transform.position().x, 0) << "every wave starts again at point 0";
  EXPECT_TRUE(spawner.finished()) << "6 points, 6 spawned";
  KillLiving(3);
  // Twelve seconds would be room for four more spawns, so an unchanged count shows that the cap
  // holds and not merely the delay.
  StepSeconds(12);
  EXPECT_EQ(spawned.size(), 6u);
}

TEST_F(Spawners, PointSpawnerCapCutsTheLastWaveShort) {
  // Waves of 2 under a cap of 3: the first brings two, and the second stops after one.
  ESpawnerPoints& spawner = PointSpawner(2, 2, 3, false);
  StepSeconds(6.2);
  KillLiving(2);
  StepSeconds(12);
  EXPECT_EQ(spawned.size(), 3u) << "the second wave brings one";
  EXPECT_TRUE(spawner.finished());
}

TEST_F(Spawners, PointSpawnerKillsBeyondItsOwnDoNotStallIt) {
  PointSpawner(4, 2, 4, false);
  StepSeconds(6.2);
  KillLiving(2);
  engine.Spawn(kinds[0], {}, {}); // another enemy of the level, killed too
  // Three kills now stand against the spawner's own two spawns. The list holds 2 + 1 enemies here,
  // and the next wave of two makes it 5.
  KillLiving(1);
  StepSeconds(6.2);
  EXPECT_EQ(spawned.size(), 5u) << "the gate counts the living, not a tally that kills can overrun";
}

TEST_F(Spawners, PointSpawnerHoldsWhileTheGameIsStopped) {
  PointSpawner(3, 3, 3, false);
  game.GameStoped = true;
  StepSeconds(10);
  EXPECT_TRUE(spawned.empty());
  game.GameStoped = false;
  // Ten stopped seconds are more than the 3 s delay, so if they had counted an enemy would already
  // be here. Only 2.9 + 0.2 = 3.1 s after the resume does the first one come.
  StepSeconds(2.9);
  EXPECT_TRUE(spawned.empty()) << "the delay runs from the resume";
  StepSeconds(0.2);
  EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(Spawners, PointSpawnerWithoutTemplatesOrPointsStaysIdle) {
  for (const bool noTemplates : {true, false}) {
    ESpawnerPoints& spawner = PointSpawner(noTemplates ? 2 : 0, 1, 2, false);
    // The helper has already activated the spawner, so the templates vanish after activation but
    // before its first stepped frame. The other pass keeps the templates and has no points.
    if (noTemplates) spawner.ObjectsToSpawn.clear();
    StepSeconds(5);
    EXPECT_TRUE(spawner.finished());
    EXPECT_TRUE(spawned.empty());
  }
}

TEST_F(Spawners, PatrolSpawnerKeepsTheMinimumAliveUpToItsCap) {
  engine::SceneObject* floor = Make("Floor");
  // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height the spawned
  // enemy is checked against.
  floor->transform.SetPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
  floor->SetLayer(10);
  engine::SceneObject* o = Make("Patrol");
  o->SetActive(false);
  o->transform.SetPosition({20, 3, 20});
  auto* spawner = o->AddComponent<SmartEnemySpawner>();
  spawner->ObjectToSpawn = kinds[1];
  // A radius of 4 around x = 20 gives the range from 16 to 24 that the position check uses.
  spawner->radiun = 4;
  o->SetActive(true);
  StepSeconds(2.9);
  EXPECT_TRUE(spawned.empty()) << "3 s before a spawn";
  StepSeconds(0.2);
  ASSERT_EQ(spawned.size(), 1u);
  const glm::vec3 at = spawned[0]->transform.position();
  EXPECT_NEAR(at.y, 0, 0.01) << "on the ground below";
  EXPECT_GE(at.x, 16);
  EXPECT_LT(at.x, 24);
  // The first enemy comes at 3 s and the second up to 2 + 3 s later, at 8 s at the latest. The
  // clock stands at 8.1 s after this step.
  StepSeconds(5);
  EXPECT_EQ(spawned.size(), 2u) << "one every 3 s plus the 2 s check";
  StepSeconds(10);
  EXPECT_EQ(spawned.size(), 2u) << "two alive: it waits";
  KillLiving(2);
  StepSeconds(30);
  EXPECT_EQ(spawned.size(), 4u) << "the dead are not alive";
  KillLiving(4);
  // Four have come so far, so just one more fits under the cap of 5. One alive is below the
  // minimum of two, so only the cap can keep the spawner from adding another.
  StepSeconds(30);
  EXPECT_EQ(spawned.size(), 5u) << "the cap";
}

TEST_F(Spawners, PatrolSpawnerWithNothingBelowStandsAtItsSamplePoint) {
  engine::SceneObject* o = Make("Patrol");
  o->transform.SetPosition({0, 7, 0});
  auto* spawner = o->AddComponent<SmartEnemySpawner>();
  EXPECT_EQ(spawner->TerrainFloor({3, 7, 4}), glm::vec3(3, 7, 4));
}

TEST_F(Spawners, SingleSpawnChoosesItsKindAndWaitsItsDelay) {
  GamePlayManager& manager = Start(1, 1); // the level controller's enemy list
  StepSeconds(3);
  struct Case {
    bool pistol, shotgun, bomb;
    int kind;
  };
  for (const Case c : {Case{true, true, true, 0}, Case{false, true, true, 1}, Case{false, false, true, 2}}) {
    // Drops whatever the level start or the previous case spawned, so that a size of 1 means this
    // spawner's enemy.
    spawned.clear();
    engine::SceneObject* o = Make("Single");
    o->SetActive(false);
    o->transform.SetPositionAndRotation({4, 0, 4}, glm::angleAxis(1.f, glm::vec3(0, 1, 0)));
    auto* single = o->AddComponent<EnemyInstantiatePosition>();
    single->spawnTime = 1;
    single->isPistol = c.pistol;
    single->isShotgun = c.shotgun;
    single->isBomb = c.bomb;
    o->SetActive(true);
    // No frame has run since the activation, so the manager must be found during activation itself
    // and not on the first update.
    EXPECT_EQ(single->GM.Get(), &manager);
    StepSeconds(0.9);
    EXPECT_TRUE(spawned.empty());
    StepSeconds(0.2);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->GetComponent<StandInEnemy>()->kind, c.kind) << "the first flag set wins";
    EXPECT_EQ(spawned[0]->transform.position(), glm::vec3(4, 0, 4));
    // Switching the object off and on starts the 1 s delay afresh, and the same component spawns a
    // second time.
    o->SetActive(false);
    o->SetActive(true);
    StepSeconds(1.1);
    EXPECT_EQ(spawned.size(), 2u) << "one spawn per activation";
  }
}

TEST_F(Spawners, RandomSingleSpawnIsNeverTheBomber) {
  Start(1, 1);
  StepSeconds(3);
  spawned.clear();
  // Each object also has the bomb flag set, so the test shows that random choice overrides it.
  // Forty draws make it very unlikely that a roughly even choice misses one of the two allowed
  // kinds.
  for (int i = 0; i < 40; ++i) {
    auto* single = Make("Random")->AddComponent<EnemyInstantiatePosition>();
    single->isRandom = true;
    single->isBomb = true;
  }
  Step(2);
  ASSERT_EQ(spawned.size(), 40u);
  int kinds[3] = {};
  for (const auto& e : spawned) ++kinds[e->GetComponent<StandInEnemy>()->kind];
  EXPECT_EQ(kinds[2], 0);
  EXPECT_GT(kinds[0], 0);
  EXPECT_GT(kinds[1], 0);
}

TEST_F(Spawners, KillBaseEnablerSpawnsOnceForItsLifetime) {
  Start(1, 1);
  StepSeconds(3);
  spawned.clear();
  engine::SceneObject* o = Make("KillBase");
  o->SetActive(false);
  auto* single = o->AddComponent<EnemyInstantiatePosition>();
  single->isKillBaseEnabler = true;
  single->isShotgun = true;
  o->SetActive(true);
  Step(2);
  // For an ordinary single spawn this brings a second enemy. Here `isOnce` stays set on the
  // component across the reactivation and holds the count at one.
  o->SetActive(false);
  o->SetActive(true);
  Step(2);
  EXPECT_EQ(spawned.size(), 1u);
  EXPECT_TRUE(single->isOnce);
}

} // namespace
