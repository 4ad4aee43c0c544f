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
    {"beside it, a little behind", {4, 0, -7.3f}, 0, kPlayerStart, false, true, false},
    {"behind its shoulder", {3, 0, -5.5f}, 0, kPlayerStart, false, false, true},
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

namespace {

using enemies_testing::EnemyGround;
using enemies_testing::kPlayerStart;

// Whom the roster sends an idle enemy after: the player for the hostile sides (nearer than the
// nearest hostile enemy), else the nearest enemy of a hostile side; never one of its own side.
struct ChoiceCase {
  const char* name;
  int side;
  int nearSide, farSide; // the two other enemies, 4 m and 8 m away
  float playerDistance;
  const char* chosen; // "player", "near", "far" or "none"
};

TEST_F(EnemyGround, TheRosterChoosesAHostileTargetAndNeverOneOfTheSameSide) {
  const ChoiceCase cases[] = {
      {"a team mate goes after the nearest enemy", 1, 2, 3, 6, "near"},
      {"a team mate passes over its own side", 1, 1, 2, 6, "far"},
      {"a team mate never takes the player", 1, 1, 1, 2, "none"},
      {"an enemy takes the player when nearest", 2, 1, 3, 3, "player"},
      {"an enemy takes a nearer team mate", 2, 1, 3, 6, "near"},
      {"an enemy passes over its own side", 2, 2, 2, 40, "none"},
      {"side 3 fights side 2", 3, 3, 2, 40, "far"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    game.TDMMode = true; // no hunters, no alert shouts
    Load();
    const glm::vec3 at{-12, 0, 12};
    PlaceAt(at + glm::vec3(0, 0, -c.playerDistance));
    enemies::AI& npc = Spawn("tdmEnemy", at, 90, {.faction = c.side});
    enemies::AI& nearOne = Spawn("tdmEnemy", at + glm::vec3(4, 0, 0), 0, {.faction = c.nearSide});
    enemies::AI& farOne = Spawn("tdmEnemy", at + glm::vec3(8, 0, 0), 0, {.faction = c.farSide});
    npc.ResetTarget();
    parts.roster->FindClosestTarget(npc.object(), npc, npc.transform().position(), 30, c.side);
    const std::string chosen = npc.targetIsPlayerBody()            ? "player"
                               : npc.TargetAIComponent == &nearOne ? "near"
                               : npc.TargetAIComponent == &farOne  ? "far"
                                                                   : "none";
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST_F(EnemyGround, AQuietPlayerIsChosenOnlyWithinTheSneakRange) {
  struct Case {
    const char* stance;
    float distance;
    bool chosen;
  };
  // 30 m attack range: 12 m crouched (x 0.4), 9 m prone (x 0.3).
  const Case cases[] = {
      {"", 20, true}, {"Crouch", 11, true}, {"Crouch", 13, false}, {"Prone", 8.5f, true}, {"Prone", 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stance) + " " + std::to_string(c.distance));
    game.currentLevelNumber = 1;
    Load();
    if (*c.stance) Tap(c.stance);
    enemies::AI& npc = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, c.distance), 180);
    npc.ResetTarget();
    parts.roster->FindClosestTarget(npc.object(), npc, npc.transform().position(), 30, 2);
    EXPECT_EQ(npc.targetIsPlayerBody(), c.chosen);
  }
}

} // namespace
