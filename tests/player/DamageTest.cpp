// Damage and its effects (pain sound, flash, blocking), healing and regeneration, and death.
#include "support/PlayerGround.h"

#include "player/PainFade.h"

#include <any>

namespace {

using testing_support::PlayerGround;

// The lengths differ by far more than the 0.01 s tolerance in PainSound, so the audible seconds
// alone tell which clip played.
constexpr float kLittle = 0.05f, kBig = 0.2f; // tone lengths standing for the two pain clips

class Damage : public PlayerGround {
protected:
  // Loads through LoadListening so that Heard() can be measured afterwards. The death clip is
  // cleared so that no death cry is mixed into the seconds counted.
  FPSPlayer& LoadWithPainTones() {
    FPSPlayer& p = LoadListening();
    p.painLittle = Tone(kLittle);
    p.painBig = Tone(kBig);
    p.die = nullptr;
    return p;
  }
  bool PainShown() const { return player->painFadeObj->activeSelf(); }
  // The angle of the whole rotation away from rest, whatever its axis, so a jolt in pitch, yaw or
  // roll counts alike.
  float CameraTurn() const { return glm::degrees(glm::angle(cameraRig().transform().localRotation())); }
};

// Half a hit point already counts as dead. The hit still brings the value down to exactly 0, but
// with no flash and no cry.
TEST_F(Damage, ADeadPlayerOnlyStaysAtZero) {
  FPSPlayer& p = LoadWithPainTones();
  p.hitPoints = 0.5f;
  p.ApplyDamage(10, nullptr, false);
  EXPECT_EQ(p.hitPoints, 0);
  EXPECT_FALSE(PainShown());
  StepSeconds(0.5);
  EXPECT_EQ(AudibleSeconds(Heard()), 0);
}

struct PainCase {
  const char* name;
  float hitPoints, damage;
  float heard; // seconds of the clip that played
};

class PainSound : public Damage, public ::testing::WithParamInterface<PainCase> {};

TEST_P(PainSound, IsBigForHardHitsAndLowHealth) {
  FPSPlayer& p = LoadWithPainTones();
  p.hitPoints = GetParam().hitPoints;
  p.ApplyDamage(GetParam().damage, nullptr, false);
  EXPECT_TRUE(PainShown());
  StepSeconds(0.5);
  EXPECT_NEAR(AudibleSeconds(Heard()), GetParam().heard, 0.01);
}

// HardHit leaves 69, far above 40, so only the size of the hit can make it big. LightHit leaves 70
// - 30 = 40, which is not yet under 40, and the last case leaves 39. Together they pin both
// limits: 31 is hard where 30 is not, and 39 is low where 40 is not.
INSTANTIATE_TEST_SUITE_P(Hits, PainSound,
                         ::testing::Values(PainCase{"HardHit", 100, 31, kBig}, PainCase{"LightHit", 70, 30, kLittle},
                                           PainCase{"LightHitLeavingUnder40", 69, 30, kBig}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hits land at 0, 0.3 and 0.8 s. The second falls inside the wait that the first began and is
// silent, yet its damage still counts: 100 - 3 * 5 = 85.
TEST_F(Damage, HitsInQuickSuccessionCryOutOnce) {
  FPSPlayer& p = LoadWithPainTones();
  p.ApplyDamage(5, nullptr, false);
  StepSeconds(0.3);
  p.ApplyDamage(5, nullptr, false);
  StepSeconds(0.5);
  p.ApplyDamage(5, nullptr, false); // past the 0.5 to 0.75 s wait
  StepSeconds(0.3);
  EXPECT_EQ(Sounds(Heard()), 2);
  EXPECT_EQ(p.hitPoints, 85);
}

struct BlockCase {
  const char* name;
  glm::vec3 attacker; // from the player, who faces +Z
  bool melee, onlyBlockMelee;
  float coverage;
  bool blocked;
};

class Blocking : public Damage, public ::testing::WithParamInterface<BlockCase> {};

// With a defence of 0.5 a blocked hit of 40 costs 20 and leaves 80, while an unblocked one leaves
// 60.
TEST_P(Blocking, TakesItsShareOfAHitFromInFront) {
  const BlockCase& c = GetParam();
  FPSPlayer& p = LoadWithPainTones();
  WeaponBehavior& w = *p.WeaponBehaviorComponent;
  w.zoomIsBlock = true;
  w.blockDefenseAmt = 0.5f;
  w.blockCoverage = c.coverage;
  w.onlyBlockMelee = c.onlyBlockMelee;
  // Without a block sound a blocked hit is silent, so any sound heard below must be a pain cry.
  w.blockSound = nullptr;
  // Blocking goes through the zoom: zoomIsBlock turns aiming into a block, so the player has to be
  // aiming when the hit lands.
  p.zoomed = true;
  engine::SceneObject* attacker = Make("Attacker");
  attacker->transform.SetPosition(position() + c.attacker);

  p.ApplyDamage(40, &attacker->transform, c.melee);
  EXPECT_EQ(p.blockState, c.blocked);
  EXPECT_EQ(p.hitPoints, c.blocked ? 80 : 60);
  EXPECT_EQ(PainShown(), !c.blocked);
  EXPECT_FALSE(p.zoomed) << "a hit cancels the block";
  if (c.blocked) {
    // The limit is 0.025 * 150 = 3.75 degrees.
    EXPECT_LT(CameraTurn(), 0.025f * 150) << "a blocked hit barely jolts the view";
  }
  StepSeconds(0.5);
  EXPECT_EQ(AudibleSeconds(Heard()) > 0, !c.blocked);
}

// Measured as the cosine between the facing and the direction to the attacker, straight ahead is 1
// and behind is -1, below even a coverage of -0.99. The side case gives 0.5 / sqrt(4.25), about
// 0.24, which is under 0.45. The ranged case stands in front, so only onlyBlockMelee can refuse
// it.
INSTANTIATE_TEST_SUITE_P(
    Hits, Blocking,
    ::testing::Values(BlockCase{"MeleeFromInFront", {0, 0, 2}, true, false, 0.45f, true},
                      BlockCase{"FromBehindNever", {0, 0, -2}, true, false, -0.99f, false},
                      BlockCase{"FromTheSideOutsideTheCover", {2, 0, 0.5f}, true, false, 0.45f, false},
                      BlockCase{"RangedWhenOnlyMeleeIsBlocked", {0, 0, 2}, false, true, 0.45f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Damage, InvulnerableTakesNoHitPointsButStillCountsAsHit) {
  FPSPlayer& p = LoadWithPainTones();
  p.invulnerable = true;
  // Moves the clock off zero, so that a timeLastDamaged left at 0 could not pass for the time of
  // this hit.
  StepSeconds(1);
  p.ApplyDamage(50, nullptr, false);
  EXPECT_EQ(p.hitPoints, 100);
  EXPECT_NEAR(p.timeLastDamaged, engine.time().time, 1e-4);
  EXPECT_TRUE(PainShown());
}

TEST_F(Damage, PainFlashFadesOutThenHides) {
  FPSPlayer& p = Load();
  p.ApplyDamage(5, nullptr, false);
  // A reference to the live image, so the later reads of its colour see the fade progress.
  const auto& image = *p.painFadeObj->GetComponent<engine::Image>();
  Step();
  const float first = image.color.a;
  EXPECT_GT(first, p.PainColor.a * 0.9f);
  StepSeconds(0.3);
  EXPECT_LT(image.color.a, first);
  StepSeconds(0.4); // one fade length (0.75 at 1.15 times the frame time) has passed
  EXPECT_EQ(image.color.a, 0);
  EXPECT_TRUE(p.painFadeObj->activeSelf()) << "clear but still up until three fade lengths";
  // Three fade lengths take 3 * 0.75 / 1.15, about 1.96 s. About 2.1 s have passed since the hit
  // by the end of this step.
  StepSeconds(1.4);
  EXPECT_FALSE(p.painFadeObj->activeSelf());
}

TEST_F(Damage, RegenerationWaitsThenHealsAtItsRateUpToItsLevel) {
  FPSPlayer& p = Load();
  p.regenerateHealth = true;
  p.maximumHitPoints = 200; // regeneration stops at maxRegenHealth (100), well below the maximum
  p.ApplyDamage(50, nullptr, false);
  StepSeconds(6.9);
  EXPECT_EQ(p.hitPoints, 50) << "nothing for healthRegenDelay seconds";
  // Now 8 s after the hit, which is one second of healing at 25 a second.
  StepSeconds(1.1);
  EXPECT_NEAR(p.hitPoints, 50 + 25 * 1, 1.5f);
  // Another 2.5 s at that rate would reach about 137, so exactly 100 shows that the level caps it.
  StepSeconds(2.5);
  EXPECT_EQ(p.hitPoints, p.maxRegenHealth);
  StepSeconds(1);
  EXPECT_EQ(p.hitPoints, p.maxRegenHealth);
  // The bar is measured against the maximum, not the regeneration level: 100 / 200.
  EXPECT_NEAR(p.healthBar->fillAmount, 0.5f, 1e-6f);
  p.ApplyDamage(30, nullptr, false); // a new hit starts the wait again
  StepSeconds(5);
  EXPECT_EQ(p.hitPoints, 70);
}

enum class Heal { HealPlayer, ReHealPlayer };

struct HealCase {
  const char* name;
  float hitPoints, maximum;
  Heal how;
  float amount, expected;
};

class Healing : public Damage, public ::testing::WithParamInterface<HealCase> {};

TEST_P(Healing, AddsUpToTheMaximum) {
  const HealCase& c = GetParam();
  FPSPlayer& p = Load();
  p.hitPoints = c.hitPoints;
  p.maximumHitPoints = c.maximum;
  if (c.how == Heal::HealPlayer)
    p.HealPlayer(c.amount, false);
  else
    p.ReHealPlayer(c.amount);
  EXPECT_EQ(p.hitPoints, c.expected);
  // The test writes hitPoints directly, which does not move the bar. A call that changes nothing
  // may leave the bar at its old reading, so it is compared only when the points moved.
  if (c.expected != c.hitPoints) {
    EXPECT_FLOAT_EQ(p.healthBar->fillAmount, c.expected / c.maximum);
  }
  EXPECT_EQ(PainShown(), c.how == Heal::HealPlayer && c.amount < 0) << "a negative heal hurts like a hit";
}

// 180 + 50 stops at 200, and 95 + 20 stops at 100. The two calls differ below one hit point:
// HealPlayer leaves 0.5 untouched, while ReHealPlayer brings a player at 0 back to 30.
INSTANTIATE_TEST_SUITE_P(Amounts, Healing,
                         ::testing::Values(HealCase{"HealCapsAtTheMaximum", 180, 200, Heal::HealPlayer, 50, 200},
                                           HealCase{"HealAdds", 100, 200, Heal::HealPlayer, 50, 150},
                                           HealCase{"HealLeavesTheDeadAlone", 0.5f, 200, Heal::HealPlayer, 50, 0.5f},
                                           HealCase{"NegativeHealIsDamage", 100, 200, Heal::HealPlayer, -10, 90},
                                           HealCase{"ReHealAdds", 50, 100, Heal::ReHealPlayer, 30, 80},
                                           HealCase{"ReHealCaps", 95, 100, Heal::ReHealPlayer, 20, 100},
                                           HealCase{"ReHealWorksOnTheDead", 0, 100, Heal::ReHealPlayer, 30, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Damage, DeathFiresOnDieOnceAndFailsTheLevel) {
  FPSPlayer& p = LoadListening();
  p.die = Tone(0.3f);
  p.painLittle = p.painBig = nullptr; // without both pain clips only the death is heard
  int deaths = 0;
  p.onDie.Add([&deaths] { ++deaths; });
  // Switched on beforehand so that the check after death can see it being cleared.
  p.bulletTimeActive = true;
  // The first hit leaves 40, the second would give -20 and kills, and the third lands on a dead
  // player and must not raise onDie again.
  p.ApplyDamage(60, nullptr, false);
  EXPECT_EQ(deaths, 0);
  p.ApplyDamage(60, nullptr, false);
  EXPECT_EQ(p.hitPoints, 0) << "an overkill leaves 0, not less";
  p.ApplyDamage(60, nullptr, false);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(p.hitPoints, 0);
  EXPECT_TRUE(game.IsPlayerDie);
  EXPECT_FALSE(p.bulletTimeActive);
  EXPECT_TRUE(movement().cancelSprint);
  StepSeconds(1);
  EXPECT_NEAR(AudibleSeconds(Heard()), 0.3, 0.01) << "one death cry";
}

TEST_F(Damage, PackedDamageIsUnpackedOrRefused) {
  FPSPlayer& p = Load();
  engine::SceneObject* attacker = Make("Attacker");
  // The packed order is damage, attacker transform, melee flag.
  const std::any good[] = {25.f, &attacker->transform, false};
  p.ApplyDamagePacked(good);
  EXPECT_EQ(p.hitPoints, 75);
  // std::any gives a value back only as the exact type stored, so the double is refused although
  // it holds the same number.
  const std::any wrongKind[] = {25.0, &attacker->transform, false}; // a double, not a float
  p.ApplyDamagePacked(wrongKind);
  // The same good values cut to two, so the melee flag is missing and the hit is refused for its
  // length.
  p.ApplyDamagePacked({good, 2});
  EXPECT_EQ(p.hitPoints, 75);
}

} // namespace
