// The enemy weapon: bursts at its fire rate with a random extra shot, an aim error measured as a
// hit rate over many shots, the fixed miss against a crouching player, exact aim up close, the
// damage it deals, and the bomber's strike.
#include "EnemyGround.h"

#include "enemies/DamageIndicatorHud.h"

#include <algorithm>
#include <map>

namespace {

using enemies_testing::EnemyGround;
using enemies_testing::kPlayerStart;

// Puts an enemy near the player and observes its weapon in two ways. Some tests step the engine
// and note when shots begin, which covers timing and behaviour; others call FireOneShot directly,
// so aim and damage are measured apart from the AI's own pace. Hits are read from the player's hit
// points, which the repeated-shot loops put back to 100 after each shot. The fixed seed and level
// set before each test keep the random spread repeatable.
class Attack : public EnemyGround {
protected:
  void SetUp() override {
    game.currentLevelNumber = 1;
    engine.random().Seed(7);
  }
  // The shot times of `weapon` over `seconds`.
  std::vector<float> ShotTimes(enemies::NPCAttack& weapon, double seconds) {
    std::vector<float> times;
    float last = weapon.shootStartTime;
    const double end = engine.time().time + seconds;
    while (engine.time().time < end) {
      Step();
      // A shot shows up as a change of start time. Starting from the current value keeps a shot
      // fired before the window from being counted.
      if (weapon.shootStartTime != last) times.push_back(last = weapon.shootStartTime);
    }
    return times;
  }
  // Of `shots` aimed at the player from where `ai` stands, the share that hits the player.
  float HitRate(enemies::AI& ai, int shots) {
    enemies::NPCAttack& weapon = *ai.NPCAttackComponent;
    int hits = 0;
    for (int i = 0; i < shots; ++i) {
      // Set again for each shot because no frame runs in this loop to refresh it; the aim point is
      // a quarter of the capsule height above the player's position.
      ai.lastVisibleTargetPosition = playerPosition() + glm::vec3(0, ai.playerCapsuleHeight() * 0.25f, 0);
      const float before = thePlayer().hitPoints;
      weapon.FireOneShot();
      // Counts only lost hit points, so the caller must have made the player vulnerable or the
      // rate is zero.
      hits += thePlayer().hitPoints < before ? 1 : 0;
      thePlayer().hitPoints = 100;
    }
    return static_cast<float>(hits) / shots;
  }
};

TEST_F(Attack, FiresBurstsOfItsShotsPlusARandomExtraAtItsFireRate) {
  Load();
  thePlayer().invulnerable = true;
  enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 8), 180); // bursts of 2 + 0..1, 0.2 s apart
  const std::vector<float> times = ShotTimes(*ai.NPCAttackComponent, 30);
  ASSERT_GT(times.size(), 10u);
  std::map<int, int> bursts; // size -> count
  int size = 1;
  // Runs one past the last shot so that the final burst is closed too; the bounds test comes first
  // and keeps times[i] from being read there. Shots at 1.0, 1.2, 3.0, 3.2 and 3.4 s would give one
  // burst of 2 and one of 3.
  for (size_t i = 1; i <= times.size(); ++i) {
    const bool sameBurst = i < times.size() && times[i] - times[i - 1] < 0.5f;
    if (sameBurst) {
      // Shots can begin only on a frame, so the gap may be off by up to one and a half frames at
      // 60 per second, or 0.025 s.
      EXPECT_NEAR(times[i] - times[i - 1], 0.2f, 1.5f / 60) << "shot " << i;
      ++size;
    } else {
      ++bursts[size];
      size = 1;
    }
  }
  // Checked before the lookups below, because operator[] would add a missing size to the map and
  // change this count.
  EXPECT_EQ(bursts.size(), 2u) << "bursts of 2 and of 3";
  EXPECT_GT(bursts[2], 0);
  EXPECT_GT(bursts[3], 0);
}

TEST_F(Attack, ItsAimErrorSetsTheHitRateOnAStandingPlayer) {
  Load();
  thePlayer().invulnerable = false;
  struct Case {
    float inaccuracy, low, high;
  };
  // Always `inaccuracy` high and anywhere across: a small error still hits the body most of the time.
  for (const Case c : {Case{0, 0.99f, 1}, Case{0.6f, 0.4f, 0.8f}, Case{3, 0, 0.2f}}) {
    SCOPED_TRACE(c.inaccuracy);
    enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 10), 180);
    ai.NPCAttackComponent->inaccuracy = c.inaccuracy;
    const float rate = HitRate(ai, 400);
    EXPECT_GE(rate, c.low);
    EXPECT_LE(rate, c.high);
    // The next case spawns at the same spot, so this enemy has to be gone before then or it could
    // get in the way.
    engine.Destroy(&ai.object());
    Step();
  }
}

TEST_F(Attack, AimsBesideACrouchingPlayerAndExactlyUpClose) {
  Load();
  enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 10), 180);
  enemies::NPCAttack& weapon = *ai.NPCAttackComponent;
  const glm::vec3 seen = playerPosition() + glm::vec3(0, 0.45f, 0);
  ai.lastVisibleTargetPosition = seen;
  Tap("Crouch");
  ASSERT_TRUE(movement().crouched);
  // Against a crouching player the error is a fixed sideways offset along x equal to the
  // inaccuracy, with the height unchanged, so the whole vector can be compared exactly.
  EXPECT_EQ(weapon.AimPoint(), seen + glm::vec3(weapon.inaccuracy, 0, 0));
  // The second tap stands the player up again; from here the error goes into the height instead.
  Tap("Crouch");
  const glm::vec3 standing = weapon.AimPoint();
  EXPECT_FLOAT_EQ(standing.y, seen.y + weapon.inaccuracy) << "always high on a standing player";
  // Two metres away, inside the close range, where the same weapon drops its error altogether.
  ai.transform().SetPosition(playerPosition() + glm::vec3(0, 0, 2));
  EXPECT_EQ(weapon.AimPoint(), seen) << "within 2.5 m";
}

TEST_F(Attack, DealsDamageToTwiceDamageStrengthenedOnTheHighLevels) {
  struct Case {
    int level;
    float damage;
  };
  for (const Case c : {Case{1, 5}, Case{35, 6}, Case{41, 7}}) {
    SCOPED_TRACE(c.level);
    // Set before the level loads and the enemy spawns, since the weapon's damage is expected to be
    // strengthened already when it is first read.
    game.currentLevelNumber = c.level;
    Load();
    thePlayer().invulnerable = false;
    enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 3), 180, {.huntPlayer = false});
    ai.huntPlayer = false;
    enemies::NPCAttack& weapon = *ai.NPCAttackComponent;
    EXPECT_FLOAT_EQ(weapon.damage, c.damage);
    weapon.inaccuracy = 0;
    float low = 1e9f, high = 0;
    for (int i = 0; i < 200; ++i) {
      ai.lastVisibleTargetPosition = playerPosition() + glm::vec3(0, 0.45f, 0);
      weapon.FireOneShot();
      low = std::min(low, weapon.damageAmt);
      high = std::max(high, weapon.damageAmt);
      thePlayer().hitPoints = 100;
    }
    // Each shot rolls between the damage and twice the damage. Over 200 shots the extremes should
    // come close to both ends: on level 1 the lowest falls in 5 to 5.5 and the highest in 9.5 to
    // 10.
    EXPECT_GE(low, c.damage);
    EXPECT_LT(low, c.damage * 1.1f);
    EXPECT_LE(high, 2 * c.damage);
    EXPECT_GT(high, c.damage * 1.9f);
  }
}

TEST_F(Attack, TheBomberRunsInAndStrikesOnlyWithinArmsReach) {
  Load();
  enemies::AI& ai = Spawn("bomber", kPlayerStart + glm::vec3(0, 0, 9), 180);
  EXPECT_TRUE(ai.NPCAttackComponent->isMeleeAttack);
  EXPECT_TRUE(ai.AnimatorComponent->GetBool("Melee")) << "it swings, not fires";
  float closest = 1e9f;
  bool struck = false;
  // Allows at most 480 frames, eight seconds at 60 per second, and ends at the first loss of hit
  // points, so the distance checked is the one at the moment of the strike.
  for (int frame = 0; frame < 8 * 60 && !struck; ++frame) {
    Step();
    const float d = glm::distance(ai.transform().position(), playerPosition());
    closest = std::min(closest, d);
    if (thePlayer().hitPoints < 100) {
      struck = true;
      EXPECT_LT(d, 2.6f) << "a strike, not a shot";
    }
  }
  EXPECT_TRUE(struck);
  EXPECT_LT(closest, 2.6f);
}

} // namespace

namespace {

TEST_F(Attack, HoldsFireWhileTheGameIsStoppedOrThePlayerIsDead) {
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped" : "player dead");
    Load();
    // Each pass sets just one of the two flags, so either one alone has to hold the fire.
    game.GameStoped = stopped;
    game.IsPlayerDie = !stopped;
    enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0, 0, 8), 180);
    EXPECT_TRUE(ShotTimes(*ai.NPCAttackComponent, 4).empty());
    game.GameStoped = game.IsPlayerDie = false;
    // The same enemy fires once the flags are cleared, which shows that its silence came from them
    // and not from having no target.
    EXPECT_FALSE(ShotTimes(*ai.NPCAttackComponent, 4).empty()) << "and fires again after";
  }
}

} // namespace

namespace {

TEST_F(Attack, AShotAtTheLeanPointHurtsThePlayerThroughTheLeanCollider) {
  Load();
  engine::MovementController& walker = movement();
  ASSERT_TRUE(walker.leanCol);
  // Leaning out to the right, beyond the capsule.
  walker.leanDistance = 0.65f;
  walker.leanAmt = 1;
  Step(2);
  ASSERT_TRUE(walker.leanCol->enabled());
  // Spawned with the same 0.65 sideways offset as the lean, so the shot runs straight down z to
  // the lean object and passes beside the capsule.
  enemies::AI& ai = Spawn("pistol", kPlayerStart + glm::vec3(0.65f, 0, 8), 180);
  ai.NPCAttackComponent->inaccuracy = 0;
  ai.target = walker.leanObj;
  // With no eye height and no aim error, the shot goes to the lean object's own position.
  ai.targetEyeHeight = 0;
  ai.lastVisibleTargetPosition = walker.leanObj->transform.position();
  const float before = thePlayer().hitPoints;
  ai.NPCAttackComponent->FireOneShot();
  ASSERT_FALSE(ai.NPCAttackComponent->hits.empty());
  // The first thing hit has to be on the lean collider's layer; a hit on the body would cost hit
  // points too, so the damage check alone could not tell them apart.
  EXPECT_EQ(ai.NPCAttackComponent->hits.front().object->layer(), 20);
  EXPECT_FLOAT_EQ(thePlayer().hitPoints, before - ai.NPCAttackComponent->damageAmt);
  // The hit must also leave a damage marker tied to this shooter.
  EXPECT_NE(parts.indicator->MarkerOf(ai.object()), nullptr);
}

} // namespace
