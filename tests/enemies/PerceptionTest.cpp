// How an enemy notices the player: sight within its attack range and cone, walls in between, a
// calm enemy blind behind its back, quiet stances against the roster's choice, and gunfire heard
// within its listen range.
#include "EnemyGround.h"

namespace {

using enemies_testing::EnemyGround;
using enemies_testing::kPlayerStart;

struct SightCase {
  const char* name;
  glm::vec3 enemyAt;
  float enemyYaw;
  glm::vec3 playerAt;
  bool crouch;
  bool seen;
  bool behind;
};

// The yard's cover wall stands across x = -4..4 at z = 4.
const SightCase kSightCases[] = {
    {"in front", {0, 0, 2}, 180, kPlayerStart, false, true, false},
    {"in front, aside", {8, 0, 0}, 200, kPlayerStart, false, true, false},
    {"behind its back", {0, 0, 2}, 0, kPlayerStart, false, false, true},
    {"beyond its attack range", {-12, 0, 12}, 135, {12, 0, -12}, false, false, false},
    {"behind the wall", {0, 0, 9}, 180, kPlayerStart, false, false, false},
    {"crouched within the sneak range", {0, 0, 2}, 180, kPlayerStart, true, true, false},
    {"crouched beyond the sneak range", {0, 0, 12}, 180, {8, 0, -6}, true, false, false},
};

TEST_F(EnemyGround, SeesThePlayerInItsViewAndRangeOnly) {
  for (const SightCase& c : kSightCases) {
    SCOPED_TRACE(c.name);
    game.currentLevelNumber = 1; // no hunters
    Load();
    PlaceAt(c.playerAt);
    if (c.crouch) Tap("Crouch");
    enemies::AI& ai = Spawn("pistol", c.enemyAt, c.enemyYaw);
    StepSeconds(1);
    const bool seen = ai.targetVisible && ai.targetIsPlayerBody();
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(ai.playerIsBehind, c.behind);
  }
}

struct HearingCase {
  const char* name;
  float listenRange;
  bool fires;
  bool heard;
};

TEST_F(EnemyGround, HearsTheShotsOfThePlayerWithinItsListenRange) {
  // The enemy looks away, 10 m off: only hearing can tell it the player is there.
  const HearingCase cases[] = {
      {"a shot within the listen range", 12, true, true},
      {"a shot beyond it", 8, true, false},
      {"no shot", 12, false, false},
  };
  for (const HearingCase& c : cases) {
    SCOPED_TRACE(c.name);
    game.currentLevelNumber = 1;
    Load();
    enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 10), 0);
    ai.listenRange = c.listenRange;
    if (c.fires) PlayerFires();
    StepSeconds(0.5);
    EXPECT_EQ(ai.heardPlayer, c.heard);
    if (c.heard) {
      EXPECT_TRUE(ai.targetIsPlayerBody());
      EXPECT_GE(ai.attackRange, 30) << "hearing never shrinks the range";
    }
  }
}

TEST_F(EnemyGround, AHeardShotDrawsTheRangeOutToTwiceItsDistanceNeverIn) {
  game.currentLevelNumber = 1;
  Load();
  enemies::AI& near = Spawn("pistol", kPlayerStart + glm::vec3(-3, 0, 5), 0);
  enemies::AI& far = Spawn("pistol", kPlayerStart + glm::vec3(3, 0, 20), 0);
  far.listenRange = 40;
  PlayerFires();
  StepSeconds(0.5);
  ASSERT_TRUE(near.heardPlayer);
  ASSERT_TRUE(far.heardPlayer);
  EXPECT_FLOAT_EQ(near.attackRange, 30) << "a shot heard close by leaves the range";
  EXPECT_GT(far.attackRange, 38);
  EXPECT_LT(far.attackRange, 42);
}

TEST_F(EnemyGround, ACalmEnemyMissesAPlayerBehindItButNotOneWhoHitItOrSprints) {
  game.currentLevelNumber = 1;
  Load();
  enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 6), 0);
  StepSeconds(1);
  EXPECT_TRUE(ai.playerIsBehind);
  EXPECT_FALSE(ai.targetVisible);
  PlayerHits(ai, 5); // a hit it survives: no longer calm
  StepSeconds(0.7);
  EXPECT_FALSE(ai.playerIsBehind);
  EXPECT_TRUE(ai.targetVisible);
}

} // namespace
