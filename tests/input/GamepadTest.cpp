// A gamepad driving the rig's names, scripted through SDL's virtual joystick the way a plugged-in
// pad reaches the game (headless, no window): sticks, triggers and buttons onto the same names the
// touch controls feed, plugged in and pulled out mid-run, and rebound from the bindings file.
#include "support/HeadlessEngine.h"

#include "platform/input/InputSystem.h"
#include "platform/input/VirtualGamepad.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

using namespace engine::input;
using engine::DesktopBindings;

class Gamepad : public testing_support::HeadlessEngine {
protected:
  testing_support::TempFolder folder;
  engine::InputSystem* input = nullptr;

  void Start(const std::string& bindings = {}) {
    if (!bindings.empty()) std::ofstream(folder.path() / "input_bindings.json") << bindings;
    input = &engine.AddSystem<engine::InputSystem>(
        engine, engine::InputOptions{
                    .gamepads = true, .bindingsFile = folder.path() / "input_bindings.json", .hudLayoutFile = {}});
  }
  engine::TouchInputRig& rig() { return input->rig(); }
};

TEST_F(Gamepad, SticksTriggersAndButtonsDriveTheTouchNames) {
  Start();
  engine::VirtualGamepad pad;
  ASSERT_TRUE(pad.plugged());
  Step();
  EXPECT_EQ(input->gamepads(), 1) << "plugged in after the start: found on the next frame";
  pad.Tilt("leftx", 0.5f);
  pad.Tilt("lefty", -1); // pushed away from the player: forward
  pad.Tilt("rightx", -0.25f);
  pad.Tilt("righttrigger", 1);
  pad.Tilt("lefttrigger", 0.05f);
  pad.Press("a");
  pad.Press("leftshoulder");
  Step();
  EXPECT_NEAR(rig().GetAxisRaw(kMoveX), 0.5f, 1e-3f);
  EXPECT_NEAR(rig().GetAxisRaw(kMoveY), 1, 1e-3f);
  EXPECT_NEAR(rig().GetAxisRaw(kLookX), -0.25f, 1e-3f);
  EXPECT_NEAR(rig().GetAxisRaw(kRightTrigger), 1, 1e-3f) << "fire";
  EXPECT_NEAR(rig().GetAxisRaw(kLeftTrigger), 0.05f, 1e-3f) << "below the aim threshold";
  EXPECT_TRUE(rig().GetButtonDown(kJump));
  EXPECT_TRUE(rig().GetButtonDown(kGrenadeButton)) << "the HUD's grenade button, lock and all";
  EXPECT_FALSE(rig().GetButton(kCrouch));

  pad.Unplug(); // pulled out with everything held
  Step();
  EXPECT_EQ(input->gamepads(), 0);
  EXPECT_TRUE(rig().GetButtonUp(kJump));
  EXPECT_FLOAT_EQ(rig().GetAxisRaw(kMoveY), 0);
  EXPECT_FLOAT_EQ(rig().GetAxisRaw(kRightTrigger), 0);
}

TEST_F(Gamepad, StartIsTheBackKey) {
  Start();
  engine::VirtualGamepad pad;
  ASSERT_TRUE(pad.plugged());
  Step();
  pad.Press("start");
  Step();
  EXPECT_TRUE(rig().GetButtonDown(kBackKey));
}

TEST_F(Gamepad, ButtonsRebindInTheBindingsFile) {
  Start(R"({ "gamepad": { "buttons": { "Jump": ["b"], "Reload": ["x", "rightshoulder"], "Crouch": ["Z"] } } })");
  engine::VirtualGamepad pad;
  ASSERT_TRUE(pad.plugged());
  Step();
  pad.Press("b");
  pad.Press("rightshoulder");
  Step();
  EXPECT_TRUE(rig().GetButton(kJump));
  EXPECT_TRUE(rig().GetButton(kReload));
  EXPECT_TRUE(rig().GetButton(kCrouch)) << "a bad entry keeps its default (B)";
  std::vector<std::string> problems;
  DesktopBindings::Load(folder.path() / "input_bindings.json", &problems);
  EXPECT_THAT(problems, testing::ElementsAre(
                            testing::HasSubstr("gamepad.buttons: Crouch[0]: \"Z\" is not a gamepad button name")));
}

} // namespace
