// Hit feedback: the damage-direction marker points at whoever hit the player, wherever they stand,
// and fades; the charge trigger sends the first enemy body that walks in after the player.
#include "EnemyGround.h"

#include "enemies/AiChargeHelper.h"
#include "enemies/BloodRotaionHelper.h"
#include "enemies/DamageIndicatorHud.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace {

using enemies_testing::EnemyGround;
using enemies_testing::kPlayerStart;

// The angles follow from the offsets by taking +Z as up and +X as right on the screen: {0, 0, 8}
// lies straight up, so 90, and {-7, 0, 0} lies to the left, so 180.
struct Bearing {
  const char* name;
  glm::vec3 offset; // from the player, who faces +Z
  float angle;      // on the screen, counter-clockwise from the right
};

TEST_F(EnemyGround, TheDamageMarkerPointsAtTheShooterAndFades) {
  const Bearing cases[] = {
      {"ahead", {0, 0, 8}, 90}, {"behind", {0, 0, -6}, -90}, {"right", {7, 0, 0}, 0}, {"left", {-7, 0, 0}, 180}};
  for (const Bearing& c : cases) {
    SCOPED_TRACE(c.name);
    game.currentLevelNumber = 1;
    Load();
    thePlayer().invulnerable = true;
    // Each case loads the level afresh, so a marker left by the previous shooter cannot stand in
    // for this one.
    enemies::AI& ai = Spawn("pistol", kPlayerStart + c.offset, 0);
    ai.NPCAttackComponent->inaccuracy = 0;
    // The shot is fired by hand, so the point to aim at is set here instead of waiting for
    // perception to find the player. With the inaccuracy at zero the shot does not depend on a
    // random spread.
    ai.lastVisibleTargetPosition = playerPosition() + glm::vec3(0, 0.45f, 0);
    ai.NPCAttackComponent->FireOneShot(); // a hit on the player
    enemies::BloodRotaionHelper* marker = parts.indicator->MarkerOf(ai.object());
    ASSERT_NE(marker, nullptr);
    // The remainder folds the difference into -180..180, so angles on both sides of the seam
    // compare as neighbours: a marker at -178 against an expected 180 is off by 2, not by -358.
    const float off = std::remainder(marker->markerAngle() - c.angle, 360.f);
    EXPECT_NEAR(off, 0, 12);
    ASSERT_TRUE(marker->rotateAbleImage->object().activeSelf());
    const glm::vec2 at = marker->rotateAbleImage->anchoredPosition;
    EXPECT_NEAR(glm::degrees(std::atan2(at.y, at.x)), marker->markerAngle(), 0.5f) << "on the ring toward it";
    // Thirty steps are half a second at 60 steps a second. The further 0.6 s bring the total to
    // 1.1 s, past the end of the marker's stay.
    Step(30);
    const float alpha = marker->FadeImage->color.a;
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 0.7f) << "half faded after half its stay";
    StepSeconds(0.6);
    EXPECT_FALSE(marker->rotateAbleImage->object().activeSelf()) << "hidden after stayDuration";
  }
}

TEST_F(EnemyGround, TwoShootersShowTwoMarkers) {
  game.currentLevelNumber = 1;
  Load();
  thePlayer().invulnerable = true;
  enemies::AI& a = Spawn("pistol", kPlayerStart + glm::vec3(-6, 0, 0), 0);
  enemies::AI& b = Spawn("pistol", kPlayerStart + glm::vec3(6, 0, 0), 0);
  // Both shots are fired with no step between them, so the first marker has had no time to fade
  // and be reused when the second is asked for.
  for (enemies::AI* ai : {&a, &b}) {
    ai->NPCAttackComponent->inaccuracy = 0;
    ai->lastVisibleTargetPosition = playerPosition() + glm::vec3(0, 0.45f, 0);
    ai->NPCAttackComponent->FireOneShot();
  }
  ASSERT_NE(parts.indicator->MarkerOf(a.object()), nullptr);
  EXPECT_NE(parts.indicator->MarkerOf(a.object()), parts.indicator->MarkerOf(b.object()));
}

TEST_F(EnemyGround, AChargeTriggerSendsTheFirstEnemyAfterThePlayerAndOnlyThatOne) {
  game.currentLevelNumber = 1;
  Load();
  engine::SceneObject* volume = engine.CreateObject("ChargeTrigger");
  // With the box centred on its object it spans 6.5 to 9.5 in x and z and 0 to 2 in height, so a
  // body placed on the ground at {8, 0, 8} stands inside it.
  volume->transform.SetPosition({8, 1, 8});
  auto* box = volume->AddComponent<engine::BoxCollider>();
  box->SetSize({3, 2, 3});
  box->SetTrigger(true);
  volume->AddComponent<enemies::AiChargeHelper>();
  Step();
  PlaceAt({8, 0, 8}); // the player walks through: not flesh, nothing happens
  StepSeconds(0.3);
  EXPECT_TRUE(box->enabled()) << "still armed";
  // The player leaves the volume before the enemy appears, so the enemy is the only body that can
  // set the trigger off.
  PlaceAt(kPlayerStart);
  enemies::AI& first = Spawn("pistol", {8, 0, 8}, 0);
  first.attackRange = 3; // blind to the player: only the trigger may send it
  StepSeconds(0.5);
  EXPECT_TRUE(first.huntPlayer);
  EXPECT_FLOAT_EQ(first.listenRange, 100);
  EXPECT_FALSE(box->enabled()) << "spent";
  // This one also stands inside the box, at x 8.5, and keeps its own attack range. The check is on
  // huntPlayer, so merely seeing the player does not count as being sent.
  enemies::AI& second = Spawn("pistol", {8.5f, 0, 8}, 0);
  StepSeconds(0.5);
  EXPECT_FALSE(second.huntPlayer);
}

TEST(BloodRotaionHelper, TheYawBetweenTwoDirectionsLiesInMinus180To180) {
  struct Case {
    glm::vec3 from, to;
    float yaw;
  };
  // The yaw is positive when turning from +Z toward +X and is measured from the first direction,
  // not from the world's axes: +X to -Z is a quarter turn, so 90. Exactly opposite directions give
  // 180, not -180.
  const Case cases[] = {{{0, 0, 1}, {1, 0, 0}, 90},
                        {{0, 0, 1}, {-1, 0, 0}, -90},
                        {{0, 0, 1}, {0, 0, -1}, 180},
                        {{1, 0, 0}, {0, 0, -1}, 90},
                        {{0, 0, 1}, {0, 0, 1}, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(enemies::BloodRotaionHelper::CalculateAngle180_v3(c.from, c.to), c.yaw, 1e-3f);
}

} // namespace

namespace {

TEST_F(EnemyGround, AFadeInRaisesTheMarkerOverItsTimeThenHidesIt) {
  Load();
  // The marker is taken straight from the indicator's list and driven by hand, so no shooter or
  // hit is needed.
  enemies::BloodRotaionHelper& marker = *parts.indicator->markers.front();
  marker.FadeIn(0.5f);
  ASSERT_TRUE(marker.rotateAbleImage->object().activeSelf());
  Step(15); // a quarter second
  EXPECT_NEAR(marker.FadeImage->color.a, 0.5f, 0.05f);
  // That makes 31 steps, about 0.52 s, just past the 0.5 s asked for.
  Step(16);
  EXPECT_FALSE(marker.rotateAbleImage->object().activeSelf());
}

} // namespace
