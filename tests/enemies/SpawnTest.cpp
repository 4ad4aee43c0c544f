// The spawn entry the levels and modes place enemies with: an enemy of a kind of the table at a
// point and a yaw, on a path or a side of its own, counted by the roster until it dies.
#include "EnemyGround.h"

#include "platform/kit/WaypointPath.h"

namespace {

using enemies_testing::EnemyGround;

TEST_F(EnemyGround, SpawnsAnEnemyOfAKindAtItsPointFacingItsYawOnTheMeshAndInTheRoster) {
  Load();
  enemies::AI& ai = Spawn("shotgun", {5, 0, 10}, 90);
  EXPECT_NEAR(glm::distance(ai.transform().position(), glm::vec3(5, 0, 10)), 0, 0.3f);
  EXPECT_NEAR(ai.transform().forward().x, 1, 0.05f) << "yaw 90 faces +X";
  ASSERT_NE(ai.CharacterDamageComponent.Get(), nullptr);
  ASSERT_NE(ai.NPCAttackComponent.Get(), nullptr);
  EXPECT_EQ(ai.object().layer(), 13);
  EXPECT_EQ(ai.CharacterDamageComponent->hitPoints, 150) << "the shotgun kind's table values";
  EXPECT_EQ(ai.NPCAttackComponent->damage, 9);
  EXPECT_EQ(ai.factionNum, 2);
  EXPECT_TRUE(ai.agent->isOnNavMesh());
  ASSERT_NE(parts.roster, nullptr);
  EXPECT_EQ(parts.roster->aliveCount(), 1);
  // A lookup through the engine must give the very roster the fixture holds, not a second one with
  // its own count.
  EXPECT_EQ(enemies::FindRoster(engine), parts.roster);
}

TEST_F(EnemyGround, AnUnknownKindSpawnsNothing) {
  Load();
  // This calls the spawn entry directly, because the fixture's Spawn hands back a reference and
  // could not show a null result.
  EXPECT_EQ(enemies::SpawnEnemy(engine.activeScene(), "sniper", {0, 0, 0}, 0), nullptr);
}

TEST_F(EnemyGround, PlacementOrdersWinOverTheEnemysOwnStart) {
  game.currentLevelNumber = 1; // no hunters drawn
  Load();
  engine::SceneObject* route = engine.CreateObject("Route");
  for (glm::vec3 at : {glm::vec3(-8, 0, 10), glm::vec3(8, 0, 10)})
    route->CreateChild("Point")->transform.SetPosition(at);
  auto* path = route->AddComponent<engine::WaypointPath>();
  // The walker starts beside the first point, at {-8, 0, 10}, but is ordered to the second, at {8,
  // 0, 10}. Picking the nearest point would therefore fail the check below, where order 2 means
  // index 1.
  enemies::AI& walker = Spawn("pistol", {-8, 0, 8}, 0, {.path = path, .firstWaypoint = 2});
  EXPECT_FALSE(walker.standWatch);
  EXPECT_EQ(walker.curWayPoint.Get(), path->wayPoints()[1].Get()) << "first waypoint is one-based";
  // Side 3 differs from the side 2 that an enemy spawned without orders has in the first test, so
  // the order itself must have been applied.
  enemies::AI& turned = Spawn("pistol", {8, 0, 8}, 0, {.faction = 3});
  EXPECT_EQ(turned.factionNum, 3);
}

TEST_F(EnemyGround, TheRosterTellsOfAKillOnceAndCountsOnlyTheLiving) {
  Load();
  enemies::AI& a = Spawn("pistol", {-5, 0, 10}, 180);
  Spawn("pistol", {5, 0, 10}, 180);
  int kills = 0;
  parts.roster->onEnemyKilled.Add([&](enemies::AI& dead) {
    ++kills;
    EXPECT_EQ(&dead, &a);
  });
  enemies::CharacterDamage& health = *a.CharacterDamageComponent;
  // Three hits of 60 add up to 180 with no step between them. A hit that lands after the enemy has
  // died must not tell of the kill again.
  for (int shot = 0; shot < 3; ++shot)
    health.ApplyDamage(60, {0, 0, 1}, playerPosition(), &thePlayer().transform(), true, false, nullptr, nullptr, 0);
  Step();
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(parts.roster->aliveCount(), 1);
}

} // namespace
