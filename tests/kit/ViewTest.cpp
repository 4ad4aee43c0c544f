// The view: look sensitivity (stored, re-applied, while aiming), inversion and pitch limits, recoil
// and its recovery, the camera coming back level after a jolt, and the zoom's field of view.
#include "support/PlayerGround.h"

#include "platform/input/InputNames.h"
#include "platform/kit/WeaponMount.h"

namespace {

using testing_support::PlayerGround;
namespace names = engine::input;

// The view's pitch in degrees, up positive, -180..180.
float Pitch(const engine::LookController& look) {
  // Adding 540 and wrapping brings an angle of 0 to 360 into -180 to 180: 350 gives 890, wraps to
  // 170 and ends as -10. A positive x rotation looks down, so the sign is flipped and 350 comes
  // back as 10 up.
  const float x = std::fmod(look.transform().localEulerAngles().x + 540.f, 360.f) - 180.f;
  return -x;
}

TEST_F(PlayerGround, LookTurnsByTheStoredSensitivityReadAtStartAndWhenReapplied) {
  game.SetSensitivity(2);
  Load();
  const float yaw = look().inputX;
  Turn(names::kMouseX, 10);
  Step();
  EXPECT_NEAR(look().inputX - yaw, 20, 1e-3f);
  EXPECT_NEAR(player->transform().eulerAngles().y, look().inputX, 1e-3f) << "the look turns the player object";

  game.SetSensitivity(3);
  Turn(names::kMouseY, 5);
  Step();
  // The stored value is already 3, yet the look still turns by 2: 5 x 2 = 10. After
  // ReapplySensitivity() the next 5 add 15, which gives the 25 below.
  EXPECT_NEAR(Pitch(look()), 10, 1e-3f) << "a changed setting waits to be re-applied";
  look().ReapplySensitivity();
  Turn(names::kMouseY, 5);
  Step();
  EXPECT_NEAR(Pitch(look()), 25, 1e-3f);
}

TEST_F(PlayerGround, PitchKeepsWithinItsLimitsAndCanBeInverted) {
  Load();
  Turn(names::kMouseY, 1000);
  Step();
  // inputY itself has to stop at the limit, not just the drawn pitch, or the player would have to
  // undo the excess before the view moved back.
  EXPECT_NEAR(look().inputY, look().maximumY, 1e-4f);
  EXPECT_NEAR(Pitch(look()), look().maximumY, 1e-3f);
  Turn(names::kMouseY, -2000);
  Step();
  EXPECT_NEAR(Pitch(look()), look().minimumY, 1e-3f);

  look().invertVertical = true;
  // The view was left at its lower limit, where a negative pitch would prove nothing about
  // inversion. Starting again from level makes the sign show the direction.
  look().inputY = 0;
  Turn(names::kMouseY, 2);
  Step();
  EXPECT_LT(Pitch(look()), 0) << "inverted: the mouse up looks down";
}

TEST_F(PlayerGround, RecoilKicksTheViewUpAndItSettlesBack) {
  Load();
  look().recoilY = 6;
  look().recoilX = 2;
  const float yaw = look().inputX;
  StepSeconds(0.1);
  EXPECT_GT(Pitch(look()), 3) << "the climb comes in quickly";
  EXPECT_GT(look().inputX - yaw, 1);
  StepSeconds(1.5);
  EXPECT_NEAR(Pitch(look()), 0, 0.05f) << "and goes back to where the player aimed";
  EXPECT_NEAR(look().inputX, yaw, 0.05f);
  EXPECT_NEAR(look().recoilY, 0, 1e-3f);
}

TEST_F(PlayerGround, TheCameraComesBackLevelAfterAPainJolt) {
  FPSPlayer& p = Load();
  engine::Transform& cam = cameraRig().transform();
  for (int hit = 0; hit < 5; ++hit) p.ApplyDamage(5, nullptr, false); // at least one draws a jolt
  // glm::angle gives the whole turn away from level whatever its axis, so the check holds for a
  // jolt in any direction.
  const float jolt = glm::degrees(glm::angle(cam.localRotation()));
  EXPECT_GT(jolt, 5);
  StepSeconds(1);
  EXPECT_LT(glm::degrees(glm::angle(cam.localRotation())), 0.1f);
}

TEST_F(PlayerGround, AimingZoomsToTheWeaponsFieldOfViewAndSlowsTheLook) {
  FPSPlayer& p = Load();
  const float baseFov = camera().fieldOfView;
  const WeaponBehavior& pistol = *p.WeaponBehaviorComponent;
  Hold(names::kZoom);
  StepSeconds(0.6);
  ASSERT_TRUE(p.zoomed);
  EXPECT_NEAR(camera().fieldOfView, pistol.zoomFOV, 0.1f);
  const glm::vec3 mount = p.WeaponPivotComponent->transform().localPosition();
  EXPECT_NEAR(glm::distance(mount, glm::vec3(pistol.zoomXPosition, pistol.zoomYPosition, pistol.zoomZPosition)), 0,
              1e-3f)
      << "the mount holds the sights pose";
  const float yaw = look().inputX;
  Turn(names::kMouseX, 10);
  Step();
  // Aiming multiplies the stored sensitivity by the weapon's own factor, so the turn is 10 times
  // both.
  EXPECT_NEAR(look().inputX - yaw, 10 * look().sensitivity * pistol.zoomSensitivity, 1e-3f);

  Hold(names::kZoom, false); // held past the zoom delay: letting go ends the aim
  StepSeconds(0.6);
  EXPECT_FALSE(p.zoomed);
  EXPECT_NEAR(camera().fieldOfView, baseFov, 0.1f);
}

TEST_F(PlayerGround, TheHeldWeaponBobsWithStepsAndSwaysBehindATurn) {
  FPSPlayer& p = Load();
  engine::Transform& pivot = p.WeaponPivotComponent->childTransform->transform;
  StepSeconds(0.5);
  const glm::vec3 still = pivot.localPosition();
  EXPECT_LT(glm::length(still), 1e-4f) << "standing still: no bob";
  Hold(names::kForward);
  float lowest = 0;
  // The frame of the deepest dip isn't known in advance, so the lowest point over 60 frames is
  // kept.
  for (int i = 0; i < 60; ++i, Step()) lowest = std::min(lowest, pivot.localPosition().y);
  EXPECT_LT(lowest, -0.004f) << "each step dips the weapon";
  Hold(names::kForward, false);
  // A second at rest lets the bob die down, so the angle read below comes from the turn.
  StepSeconds(1);
  Turn(names::kMouseX, 5);
  Step();
  Step();
  // Wrapped as in Pitch(), since a small turn left reads as nearly 360: 359.5 becomes -0.5.
  EXPECT_LT(std::fmod(pivot.localEulerAngles().y + 540.f, 360.f) - 180.f, -0.1f)
      << "turning right, the weapon lags left";
}

} // namespace
