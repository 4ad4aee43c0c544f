// The player walking the test ground as the game builds it: speeds and stances, steps, slopes,
// ceilings, jumping and falling damage, and a dead player's stale commands.
#include "support/PlayerGround.h"

#include "platform/input/InputNames.h"

namespace {

using testing_support::PlayerGround;
namespace tg = content::testground;
namespace names = engine::input;

struct MovementCase {
  const char* name;
  glm::vec3 from;          // feet, facing +Z
  std::string_view stance; // a stance button pressed once before the walk, or none
  bool sprint, jump;       // sprint held; jump pressed as the walk starts
  float seconds;           // walking forward
  float minZ, maxZ;        // where the walk ends along the lane
  float height;            // ground under the feet at the end
  float capsule, eye;      // capsule height and eye height at the end
};

class Movement : public PlayerGround, public ::testing::WithParamInterface<MovementCase> {};

TEST_P(Movement, WalksTheCourse) {
  const MovementCase& c = GetParam();
  Load();
  PlaceAt(c.from);
  if (!c.stance.empty()) Tap(c.stance);
  Hold(names::kSprint, c.sprint);
  Hold(names::kForward);
  if (c.jump) Hold(names::kJump);
  Step();
  Hold(names::kJump, false);
  StepSeconds(c.seconds);
  Hold(names::kForward, false);
  StepSeconds(0.5); // come to rest

  const glm::vec3 p = position();
  EXPECT_GE(p.z - c.from.z, c.minZ);
  EXPECT_LE(p.z - c.from.z, c.maxZ);
  EXPECT_NEAR(p.x, c.from.x, 0.05f) << "straight ahead, no drift";
  EXPECT_NEAR(p.y, c.height, 0.06f);
  EXPECT_TRUE(movement().grounded);
  EXPECT_FLOAT_EQ(movement().capsule->height(), c.capsule);
  EXPECT_NEAR(movement().midPos, c.eye, 1e-4f);
  EXPECT_NEAR(look().transform().localPosition().y, c.eye, 1e-4f) << "the look root carries the eye";
}

constexpr glm::vec3 kOpen = tg::kStart;
constexpr float kFar = 100;
glm::vec3 Lane(float lane, float z = tg::kApproachZ) { return {lane, 0, z}; }

// Distances allow for the first tenth of a second of speeding up and the half second of stopping.
INSTANTIATE_TEST_SUITE_P(
    Course, Movement,
    ::testing::Values(
        MovementCase{"WalksAtWalkingSpeed", kOpen, {}, false, false, 2, 7.6f, 8.4f, 0, 1.8f, 1.6f},
        MovementCase{"SprintsFaster", kOpen, {}, true, false, 2, 12.4f, 13.6f, 0, 1.8f, 1.6f},
        MovementCase{"CrouchesLowAndSlow", kOpen, names::kCrouch, false, false, 2, 3.8f, 4.3f, 0, 1.2f, 1.f},
        MovementCase{"CrawlsProne", kOpen, names::kProne, false, false, 2, 1.9f, 2.2f, 0, 0.7f, 0.4f},
        MovementCase{"ClimbsLowSteps", Lane(tg::kStepsLane), {}, false, false, 1.5f, 5, 8.5f, 1, 1.8f, 1.6f},
        MovementCase{"StopsAtAStepTooHigh", Lane(tg::kHighStepLane), {}, false, false, 3, 0, 2.7f, 0, 1.8f, 1.6f},
        MovementCase{"JumpsOntoIt",
                     Lane(tg::kHighStepLane, tg::kFeatureZ - 1),
                     {},
                     false,
                     true,
                     0.8f,
                     1.5f,
                     4.9f,
                     tg::kHighStepHeight,
                     1.8f,
                     1.6f},
        MovementCase{"ClimbsAGentleSlope",
                     Lane(tg::kRamps[0].lane),
                     {},
                     false,
                     false,
                     3,
                     10.6f,
                     14.4f,
                     8 * 0.34202f,
                     1.8f,
                     1.6f},
        MovementCase{"ClimbsASteeperSlope",
                     Lane(tg::kRamps[1].lane),
                     {},
                     false,
                     false,
                     3,
                     9.6f,
                     13.5f,
                     8 * 0.57358f,
                     1.8f,
                     1.6f},
        MovementCase{
            "StopsAtASlopeOverTheLimit", Lane(tg::kRamps[2].lane), {}, false, false, 3, 0, 3.1f, 0, 1.8f, 1.6f},
        MovementCase{"StandingStopsUnderALowRoof", Lane(tg::kDuctLane), {}, false, false, 3, 0, 2.7f, 0, 1.8f, 1.6f},
        MovementCase{"CrouchedGoesThrough", Lane(tg::kDuctLane), names::kCrouch, false, false, 6, 10, kFar, 0, 1.2f,
                     1.f},
        MovementCase{"CrouchedStopsInALowTunnel", Lane(tg::kTunnelLane), names::kCrouch, false, false, 3, 0, 2.8f, 0,
                     1.2f, 1.f},
        MovementCase{"ProneGoesThrough", Lane(tg::kTunnelLane, tg::kFeatureZ - 0.5f), names::kProne, false, false, 8, 7,
                     kFar, 0, 0.7f, 0.4f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerGround, NoRoomAboveKeepsTheLowStance) {
  Load();
  PlaceAt(Lane(tg::kTunnelLane, tg::kFeatureZ + 2)); // inside the tunnel, standing would not fit
  Tap(names::kProne);
  ASSERT_TRUE(movement().prone);
  Tap(names::kProne); // wants to stand: no room for standing or crouching
  Step(30);
  EXPECT_TRUE(movement().prone);
  EXPECT_FLOAT_EQ(movement().capsule->height(), 0.7f);

  PlaceAt(Lane(tg::kDuctLane, tg::kFeatureZ + 2));
  Tap(names::kCrouch); // prone to crouched fits under the duct's roof
  EXPECT_TRUE(movement().crouched);
  Tap(names::kCrouch); // crouched to standing does not
  Step(30);
  EXPECT_TRUE(movement().crouched);

  PlaceAt(Lane(tg::kDuctLane, tg::kApproachZ)); // out in the open it does
  Tap(names::kCrouch);
  EXPECT_FALSE(movement().crouched);
  EXPECT_FLOAT_EQ(movement().capsule->height(), 1.8f);
}

TEST_F(PlayerGround, JumpRisesToItsHeightAndLands) {
  Load();
  PlaceAt(kOpen);
  Tap(names::kJump);
  EXPECT_TRUE(movement().jumping);
  float top = 0;
  for (int i = 0; i < 90; ++i, Step()) top = std::max(top, position().y);
  EXPECT_NEAR(top, movement().jumpHeight, 0.06f);
  EXPECT_TRUE(movement().grounded);
  EXPECT_FALSE(movement().jumping);
  EXPECT_EQ(movement().fallingDistance, 0);
}

struct FallCase {
  const char* name;
  glm::vec3 edge;
  float damage; // taken on landing (100 hit points to start with)
};

class Falling : public PlayerGround, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Falling, HurtsOnlyBeyondItsThreshold) {
  const FallCase& c = GetParam();
  FPSPlayer& p = Load();
  PlaceAt(c.edge + glm::vec3(0.6f, 0, 0));
  Hold(names::kLeft); // off the west edge
  float deepest = 0;
  for (int i = 0; i < 150; ++i, Step()) deepest = std::max(deepest, movement().fallingDistance);
  // The feet roll a little way down over the edge before they leave it, and the last frame in the
  // air is a frame's fall above the ground.
  EXPECT_NEAR(deepest, c.edge.y, 0.5f) << "falling distance counts from the edge";
  EXPECT_NEAR(position().y, 0, 0.05f);
  EXPECT_NEAR(p.hitPoints, 100 - c.damage, 2.5f);
  if (c.damage == 0) {
    EXPECT_EQ(p.hitPoints, 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Drops, Falling,
                         ::testing::Values(FallCase{"LowDeckIsSafe", tg::kLowDeckEdge, 0},
                                           FallCase{"HighDeckHurts", tg::kHighDeckEdge, (7 - 4) * 10.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerGround, FootstepsFallOneAStrideWhileWalkingOnTheGround) {
  Load();
  PlaceAt(kOpen);
  audio.StartCapture(folder.path() / "heard.wav");
  movement().footstepClip = Tone(0.05f);
  StepSeconds(1); // standing: none
  Hold(names::kForward);
  StepSeconds(3); // about 12 m: ten strides of 1.2 m
  Hold(names::kForward, false);
  StepSeconds(1);
  EXPECT_NEAR(Sounds(Heard()), 10, 1);
}

TEST_F(PlayerGround, LeaningMovesTheLeanPointAndBringsInItsCollider) {
  Load();
  engine::MovementController& m = movement();
  EXPECT_FALSE(m.leanCol->enabled()) << "upright, enemies' sight passes the lean collider's place";
  m.leanAmt = -1;
  Step();
  EXPECT_TRUE(m.leanCol->enabled());
  EXPECT_NEAR(m.leanObj->transform.localPosition().x, -m.leanDistance, 1e-5f);
  EXPECT_EQ(m.leanCol->object().layer(), 20);
  m.leanAmt = 0.05f;
  Step();
  EXPECT_FALSE(m.leanCol->enabled());
}

TEST_F(PlayerGround, ADeadPlayerTakesNoMoreMovementOrLook) {
  FPSPlayer& p = Load();
  PlaceAt(kOpen);
  Hold(names::kForward);
  Hold(names::kSprint);
  StepSeconds(0.5);
  ASSERT_TRUE(movement().sprintActive);
  p.ApplyDamage(500, nullptr, false);
  EXPECT_TRUE(movement().cancelSprint);
  EXPECT_EQ(movement().inputY, 0);
  StepSeconds(0.5); // the body slows to a stop although Forward is still held
  const glm::vec3 stopped = position();
  const float yaw = look().inputX;
  Turn(names::kMouseX, 30);
  StepSeconds(1);
  EXPECT_NEAR(glm::distance(position(), stopped), 0, 1e-3f);
  EXPECT_EQ(movement().inputY, 0);
  EXPECT_NEAR(look().inputX, yaw, 1e-3f);
}

} // namespace
