// The input mapping's movement and button commands from the rig's names, and its dead threshold.
#include "support/PlayerGround.h"

#include "platform/input/InputNames.h"

#include <vector>

namespace {

using testing_support::PlayerGround;
namespace names = engine::input;

struct StickCase {
  const char* name;
  std::vector<std::string_view> buttons;
  float stickX, stickY;
  float moveX, moveY;
};

class Commands : public PlayerGround, public ::testing::WithParamInterface<StickCase> {};

TEST_P(Commands, AddTheDirectionButtonsToTheDeadZonedStick) {
  const StickCase& c = GetParam();
  FPSPlayer& p = Load();
  for (auto b : c.buttons) Hold(b);
  Stick(names::kMoveX, c.stickX);
  Stick(names::kMoveY, c.stickY);
  StepSeconds(0.3); // the stick axes ease to their value
  EXPECT_NEAR(p.InputComponent->moveX, c.moveX, 1e-4f);
  EXPECT_NEAR(p.InputComponent->moveY, c.moveY, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Sticks, Commands,
                         ::testing::Values(StickCase{"LeftAndRightCancel", {names::kLeft, names::kRight}, 0, 0, 0, 0},
                                           StickCase{"LeftAgainstAFullStickRight", {names::kLeft}, 1, 0, 0, 0},
                                           StickCase{"ForwardButton", {names::kForward}, 0, 0, 0, 1},
                                           StickCase{"InsideTheDeadZone", {}, 0, 0.2f, 0, 0},
                                           StickCase{"PastItRescaled", {}, 0, 0.6f, 0, 0.5f},
                                           StickCase{"ClampedToOne", {names::kForward}, 0, 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerGround, TheLookStickIsDeadZonedThenSquaredThenScaledByTheFrame) {
  FPSPlayer& p = Load();
  for (auto [stick, perFrame] : {std::pair{0.2f, 0.f}, std::pair{0.6f, 0.25f}, std::pair{1.f, 1.f}}) {
    SCOPED_TRACE(stick);
    Stick(names::kLookX, stick);
    StepSeconds(0.3);
    EXPECT_NEAR(p.InputComponent->lookX, perFrame, 1e-3f);
  }
  p.allowBulletTime = false; // so the player leaves the time scale as set
  engine.time().timeScale = 0.5f;
  StepSeconds(1);
  EXPECT_NEAR(p.InputComponent->lookX, 0.5f, 0.01f) << "at half speed, half the turn a frame";
}

TEST_F(PlayerGround, ControlsAnswerUntilTheHitPointsFallBelowOne) {
  FPSPlayer& p = Load();
  InputControl& in = *p.InputComponent;
  p.hitPoints = 1;
  Hold(names::kFire);
  input.rig().SetAxis(names::kLeftTrigger, engine::InputSource::Script, 0.2f);
  Hold(names::kForward);
  Step();
  EXPECT_TRUE(in.fireHold) << "one hit point left is alive";
  EXPECT_TRUE(in.zoomHold) << "a trigger past 0.1 counts";
  EXPECT_EQ(in.moveY, 1);
  p.hitPoints = 0.5f;
  Hold(names::kForward, false);
  Step();
  EXPECT_FALSE(in.fireHold);
  EXPECT_EQ(in.moveY, 1) << "the other commands keep their last value";
}

} // namespace
