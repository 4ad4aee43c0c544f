// The behaviour controller's states as an enemy lives them: standing watch at its post, walking a
// path back and forth (or once), charging the player, attacking what it sees, and searching for 6
// seconds after losing it before it goes back to its post.
#include "EnemyGround.h"

#include "platform/kit/WaypointPath.h"

namespace {

using enemies_testing::EnemyGround;
using enemies_testing::kPlayerStart;

class Behaviour : public EnemyGround {
protected:
  engine::WaypointPath* Path(std::initializer_list<glm::vec3> points) {
    engine::SceneObject* route = engine.CreateObject("Route");
    for (glm::vec3 at : points) route->CreateChild("Point")->transform.SetPosition(at);
    return route->AddComponent<engine::WaypointPath>();
  }
  static float Flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
  // Steps until `done` or `seconds` pass; the seconds it took (or -1).
  double Until(double seconds, const std::function<bool()>& done) {
    const double start = engine.time().time;
    while (engine.time().time - start < seconds) {
      Step();
      if (done()) return engine.time().time - start;
    }
    return -1;
  }
};

TEST_F(Behaviour, StandsWatchAtItsPostUntilItSeesSomeone) {
  game.currentLevelNumber = 1;
  Load();
  PlaceAt({12, 0, -12});
  enemies::AI& ai = Spawn("pistol", {-10, 0, 10}, 0); // facing away, 31 m off: beyond its range
  StepSeconds(5);
  EXPECT_TRUE(ai.standWatch);
  EXPECT_LT(Flat(ai.transform().position(), {-10, 0, 10}), 0.3f);
  EXPECT_FALSE(ai.target);
  EXPECT_EQ(ai.AnimatorComponent->GetInteger("AnimState"), enemies::kAnimIdle);
}

TEST_F(Behaviour, PatrolsBackAndForthAlongItsPathAndOnceWithPatrolOnce) {
  game.currentLevelNumber = 1;
  Load();
  PlaceAt({12, 0, -12});
  engine::WaypointPath* path = Path({{-10, 0, 8}, {-10, 0, 12}, {-6, 0, 12}});
  enemies::AI& ai = Spawn("pistol", {-10, 0, 8}, 180, {.path = path});
  ai.walkSpeed = 3;   // a quicker beat, same rule
  ai.attackRange = 3; // and blind to the player, who is not what this is about
  EXPECT_GT(Until(10, [&] { return Flat(ai.transform().position(), {-6, 0, 12}) < 2.5f; }), 0) << "reaches the end";
  EXPECT_EQ(ai.AnimatorComponent->GetInteger("AnimState"), enemies::kAnimWalk);
  EXPECT_GT(Until(10, [&] { return Flat(ai.transform().position(), {-10, 0, 8}) < 2.5f; }), 0) << "and turns back";

  Load();
  PlaceAt({12, 0, -12});
  path = Path({{-10, 0, 8}, {-10, 0, 12}});
  enemies::AI& once = Spawn("pistol", {-10, 0, 8}, 180, {.path = path});
  once.patrolOnce = true;
  once.walkSpeed = 3;
  once.attackRange = 3;
  StepSeconds(8);
  EXPECT_LT(Flat(once.transform().position(), {-10, 0, 12}), 2.6f) << "stays at the last point";
  EXPECT_EQ(once.startPosition, glm::vec3(-10, 0, 12)) << "its new post";
}

TEST_F(Behaviour, AHunterRunsStraightForThePlayerFromItsSpawn) {
  game.currentLevelNumber = 1;
  Load();
  enemies::AI& ai = Spawn("pistol", {10, 0, 12}, 0, {.huntPlayer = true});
  EXPECT_EQ(ai.factionNum, 2);
  EXPECT_FLOAT_EQ(ai.attackRange, 2048);
  const float before = Flat(ai.transform().position(), playerPosition());
  StepSeconds(1.5);
  EXPECT_LT(Flat(ai.transform().position(), playerPosition()), before - 3) << "running at 4.5 m/s";
}

TEST_F(Behaviour, FromLevelThreeAboutFourInTenEnemiesHunt) {
  game.currentLevelNumber = 3;
  Load();
  int hunters = 0;
  constexpr int kEnemies = 40;
  for (int i = 0; i < kEnemies; ++i) {
    engine::SceneObject* o = enemies::SpawnEnemy(engine.activeScene(), "pistol", {float(i % 8) - 4, 0, 10}, 180);
    hunters += o->GetComponent<enemies::AI>()->huntPlayer ? 1 : 0;
  }
  EXPECT_GT(hunters, kEnemies * 0.2);
  EXPECT_LT(hunters, kEnemies * 0.6);
}

TEST_F(Behaviour, AttacksWhatItSeesAndHoldsStillAfterEachShot) {
  game.currentLevelNumber = 1;
  Load();
  enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 10), 180);
  const float hp = thePlayer().hitPoints;
  // Seen at 10 m: it stops, turns, aims for delayShootTime and fires.
  ASSERT_GT(Until(3, [&] { return !ai.attackFinished; }), 0);
  const glm::vec3 aimedFrom = ai.transform().position();
  EXPECT_GT(Until(2, [&] { return ai.attackTime > Now(); }), 0) << "fired";
  StepSeconds(1.5);
  EXPECT_LT(Flat(ai.transform().position(), aimedFrom), 0.1f) << "does not move off within 2 s of a shot";
  StepSeconds(3);
  EXPECT_LT(thePlayer().hitPoints, hp) << "and hurts the player";
}

TEST_F(Behaviour, SearchesForSixSecondsAfterLosingSightThenGoesBackToItsPost) {
  game.currentLevelNumber = 1;
  Load();
  const glm::vec3 post{-8, 0, 8};
  enemies::AI& ai = Spawn("pistol", post, 180);
  ai.runSpeed = 0.3f; // too slow to come round the wall in the time: only the search's clock is tested
  ASSERT_GT(Until(3, [&] { return ai.timeout > Now(); }), 0) << "seen by the attack loop";
  // The player ducks behind the wall.
  PlaceAt({1, 0, 1});
  const double lost = Until(3, [&] { return !ai.targetVisible && ai.attackFinished; });
  ASSERT_GT(lost, 0);
  const double gaveUp = Until(10, [&] { return !ai.target; });

  EXPECT_GT(gaveUp, 4.5) << "searching about 6 s after the last sighting";
  EXPECT_LT(gaveUp, 7.5);
  EXPECT_GT(Until(10, [&] { return Flat(ai.transform().position(), post) < 2.6f; }), -0.5) << "back at its post";
}

} // namespace

namespace {

TEST_F(Behaviour, ATeamMateFollowsThePlayerRunningWhenFarWalkingWhenNearAndStopsClose) {
  game.TDMMode = true;
  Load();
  enemies::AI& mate = Spawn("tdmFriend", {-10, 0, 10}, 180);
  mate.followPlayer = true;
  // Far (over 5 m): it runs.
  ASSERT_GT(Until(2, [&] { return mate.AnimatorComponent->GetInteger("AnimState") == enemies::kAnimRun; }), 0);
  EXPECT_FLOAT_EQ(mate.speedAmt, mate.runSpeed);
  // Within 2.5 m it stops.
  ASSERT_GT(Until(8, [&] { return Flat(mate.transform().position(), playerPosition()) < 2.5f; }), 0);
  StepSeconds(2.5);
  EXPECT_FLOAT_EQ(mate.speedAmt, 0);
  // Between 2.5 and 5 m, 2 s after it last ran, it walks.
  const glm::vec3 away =
      mate.transform().position() + glm::normalize(playerPosition() - mate.transform().position()) * 4.f;
  PlaceAt({away.x, 0, away.z});
  ASSERT_GT(Until(1, [&] { return mate.speedAmt == mate.walkSpeed; }), 0);
  EXPECT_EQ(mate.AnimatorComponent->GetInteger("AnimState"), enemies::kAnimWalk);
  EXPECT_FALSE(mate.target) << "a team mate never takes the player";
}

} // namespace

// The enemies' own ticks (sight, hearing, path requests) count as AI work beside the crowd's
// turn, and each frame's split by kind of work still adds up to the frame: nothing twice.
TEST_F(Behaviour, ItsThinkingCountsAsAiWorkAndEachFrameSplitsWhole) {
  game.currentLevelNumber = 1;
  Load();
  const engine::FrameTiming& timing = engine.frameTiming();
  const auto aiTurns = [&] {
    uint32_t turns = 0;
    for (int frame = 0; frame < 60; ++frame) {
      Step();
      turns += timing.Turns(engine::FrameWork::AI);
      double split = 0;
      for (size_t kind = 0; kind < engine::kFrameWorkKinds; ++kind)
        split += timing.Seconds(static_cast<engine::FrameWork>(kind));
      EXPECT_NEAR(split, timing.frameSeconds(), 1e-9) << "frame " << frame;
    }
    return turns;
  };
  const uint32_t systemsOnly = aiTurns();
  Spawn("pistol", {-10, 0, 10});
  Spawn("shotgun", {10, 0, 10}, 180);
  EXPECT_GE(aiTurns(), systemsOnly + 2 * 3) << "two enemies, a tick every 0.3 s each";
}

// Enemies made on one frame would all think on one frame of every tick (their sight rays and
// path searches in one lump); their first ticks are staggered, so the work spreads over the tick.
TEST_F(Behaviour, EnemiesMadeTogetherSpreadTheirTicksOverTheTick) {
  game.currentLevelNumber = 1;
  Load();
  PlaceAt({12, 0, -12});
  constexpr int kEnemies = 6;
  for (int i = 0; i < kEnemies; ++i)
    enemies::SpawnEnemy(engine.activeScene(), "pistol", {-12 + 2.f * static_cast<float>(i), 0, 12}, 0);
  StepSeconds(1); // spawned, on the mesh, at their posts
  const engine::FrameTiming& timing = engine.frameTiming();
  uint32_t fewest = UINT32_MAX, most = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    fewest = std::min(fewest, timing.Turns(engine::FrameWork::AI));
    most = std::max(most, timing.Turns(engine::FrameWork::AI));
  }
  EXPECT_LE(most - fewest, 2u) << "at most two of " << kEnemies << " enemies think on one frame";
  EXPECT_GE(most - fewest, 1u) << "they do think";
}

// An enemy standing at its post, its model's turn settled, leaves its object and model unmoved:
// nothing below it has its world pose worked out again, frame after frame.
TEST_F(Behaviour, AnEnemyStandingStillLeavesItsModelUnmoved) {
  game.currentLevelNumber = 1;
  Load();
  PlaceAt({12, 0, -12});
  enemies::AI& ai = Spawn("pistol", {-10, 0, 10}, 0);
  ASSERT_TRUE(ai.objectWithAnims && ai.objectWithAnims != &ai.object()) << "the model is an object of its own";
  StepSeconds(3);
  const engine::Transform& model = ai.objectWithAnims->transform;
  const uint64_t settled = model.poseVersion();
  Step(30);
  EXPECT_EQ(model.poseVersion(), settled);
}
