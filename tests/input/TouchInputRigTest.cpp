// The rig's edges and axes, driven the way headless runs drive it: scripts and on-screen controls.

#include "support/HeadlessEngine.h"

#include "platform/input/InputSystem.h"
#include "platform/input/OnScreenButton.h"
#include "platform/input/OnScreenLookArea.h"
#include "platform/input/OnScreenStick.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace engine::input;
using testing_support::HeadlessEngine;

class TouchInputRigTest : public HeadlessEngine {
protected:
  engine::InputSystem& input = engine.AddSystem<engine::InputSystem>(engine);
  // Bound to the system created on the line above, so the two members must keep this order.
  engine::TouchInputRig& rig = input.rig();

  struct Seen {
    bool held, down, up;
    bool operator==(const Seen&) const = default;
  };
  // What a component reads during each of the next `frames` frames.
  std::vector<Seen> Watch(std::string_view button, int frames) {
    std::vector<Seen> seen;
    for (int i = 0; i < frames; ++i) {
      Step();
      // Read after the step, so each entry holds what the frame just run left in the rig. Entry 0
      // is the first frame after the call.
      seen.push_back({rig.GetButton(button), rig.GetButtonDown(button), rig.GetButtonUp(button)});
    }
    return seen;
  }
};

TEST_F(TouchInputRigTest, PressHoldAndReleaseEachShowForOneFrame) {
  // The hold covers frames 1 and 2, and frame 3 shows the release: the end frame is the first one
  // without the button. Reload is tapped during the hold to show that another button does not
  // disturb the edges of Fire.
  input.SetScript(engine::InputScript().Hold(kFire, 1, 3).Tap(kReload, 1));
  const std::vector<Seen> fire = {
      {false, false, false}, {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}};
  EXPECT_EQ(Watch(kFire, 5), fire);
}

TEST_F(TouchInputRigTest, TapBetweenFramesStillCountsOnce) {
  Step();
  // Both calls land between two frames, so by the next step the button is already up again. The
  // press is still shown for one full frame, held and down together, and the release is put off to
  // the frame after.
  rig.SetButton(kJump, engine::InputSource::Bot, true);
  rig.SetButton(kJump, engine::InputSource::Bot, false);
  const std::vector<Seen> jump = {{true, true, false}, {false, false, true}, {false, false, false}};
  EXPECT_EQ(Watch(kJump, 3), jump);
}

TEST_F(TouchInputRigTest, ButtonIsHeldWhileAnySourceHoldsIt) {
  rig.SetButton(kSprint, engine::InputSource::Keyboard, true);
  rig.SetButton(kSprint, engine::InputSource::Touch, true);
  Step();
  rig.SetButton(kSprint, engine::InputSource::Keyboard, false);
  Step();
  // The keyboard has let go but touch has not, so the button stays held and no release edge
  // appears. That edge comes only when the last source lets go.
  EXPECT_TRUE(rig.GetButton(kSprint));
  EXPECT_FALSE(rig.GetButtonUp(kSprint));
  rig.ReleaseSource(engine::InputSource::Touch);
  Step();
  EXPECT_TRUE(rig.GetButtonUp(kSprint));
}

TEST_F(TouchInputRigTest, SmoothedAxisEasesTowardTheRawValue) {
  // The steps below count against these frame numbers: the first step plays frame 0, the next ten
  // play frames 1 to 10, and the last two play 11 and 12. The final checks therefore see the very
  // first reversed frame.
  input.SetScript(engine::InputScript().Axis(kMoveY, 1, 0).Axis(kMoveY, -1, 12));
  Step();
  EXPECT_FLOAT_EQ(rig.GetAxisRaw(kMoveY), 1);
  EXPECT_NEAR(rig.GetAxis(kMoveY), rig.axisSmoothing * testing_support::kFrame, 1e-5f);
  Step(10);
  EXPECT_FLOAT_EQ(rig.GetAxis(kMoveY), 1);
  Step(2); // reversed: snaps through zero, then eases
  EXPECT_FLOAT_EQ(rig.GetAxisRaw(kMoveY), -1);
  // Without the snap the value would still be close to 1 here, one easing step below it. Starting
  // again from zero gives exactly one step on the negative side.
  EXPECT_NEAR(rig.GetAxis(kMoveY), -rig.axisSmoothing * testing_support::kFrame, 1e-5f);
}

TEST_F(TouchInputRigTest, SticksClampButMouseDeltasDoNot) {
  // Keyboard and touch push the same axis with 1 and 0.5, and it still reads 1. The two mouse
  // deltas below add up without a limit, 3 + 4 = 7.
  rig.SetAxis(kMoveX, engine::InputSource::Keyboard, 1);
  rig.SetAxis(kMoveX, engine::InputSource::Touch, 0.5f);
  rig.AddAxisDelta(kMouseX, 3);
  rig.AddAxisDelta(kMouseX, 4);
  Step();
  EXPECT_FLOAT_EQ(rig.GetAxisRaw(kMoveX), 1);
  EXPECT_FLOAT_EQ(rig.GetAxisRaw(kMouseX), 7);
  Step();
  EXPECT_FLOAT_EQ(rig.GetAxisRaw(kMouseX), 0); // a delta lasts one frame
}

TEST_F(TouchInputRigTest, UnknownNamesReadNothing) {
  // No such button exists in the rig. The write has to be ignored without creating an entry that
  // could be read back.
  rig.SetButton("Melee", engine::InputSource::Bot, true);
  Step();
  EXPECT_FALSE(rig.GetButton("Melee"));
  EXPECT_FLOAT_EQ(rig.GetAxis("Joystick Turn"), 0);
}

TEST_F(TouchInputRigTest, OnScreenControlsWriteTheirNames) {
  // 1280x720 nominal screen: the stick in the bottom left, fire on the right, look area everywhere below.
  auto* look = Make("Look")->AddComponent<engine::OnScreenLookArea>();
  // Areas are x, y, width and height as fractions of the screen. This one covers all of it, so the
  // stick and the button below lie on top of it and must still get their own pointers.
  look->area = {0, 0, 1, 1};
  auto* stick = Make("Stick")->AddComponent<engine::OnScreenStick>();
  stick->area = {0, 0, 0.25f, 0.4f}; // 320 x 288 px, centre (160, 144), radius 144
  auto* fire = Make("Fire")->AddComponent<engine::OnScreenButton>(std::string(kFire));
  // In pixels this spans x 1024 to 1152 and y 72 to 144, so the press at (1100, 100) falls inside.
  fire->area = {0.8f, 0.1f, 0.1f, 0.1f};

  input.PointerDown(1, {160, 144});
  // The offset (72, 288) over the radius 144 is (0.5, 2), about 2.06 long. Capping keeps the
  // direction, giving roughly (0.24, 0.97), not (0.5, 1) as clamping each axis would.
  input.PointerMove(1, {160 + 72, 144 + 288}); // past the edge: length capped at 1
  input.PointerDown(2, {1100, 100});
  // Outside both the stick and the button, so this finger belongs to the look area. Its move of
  // (10, -5) pixels is scaled by the sensitivity below.
  input.PointerDown(3, {700, 400});
  input.PointerMove(3, {710, 395});
  Step();
  const glm::vec2 expected = glm::normalize(glm::vec2(72, 288));
  EXPECT_NEAR(rig.GetAxisRaw(kMoveX), expected.x, 1e-5f);
  EXPECT_NEAR(rig.GetAxisRaw(kMoveY), expected.y, 1e-5f);
  EXPECT_TRUE(rig.GetButtonDown(kFire));
  EXPECT_FLOAT_EQ(rig.GetAxisRaw(kMouseX), 10 * look->sensitivity);
  EXPECT_FLOAT_EQ(rig.GetAxisRaw(kMouseY), -5 * look->sensitivity);

  // Controls switched off let go of what they held.
  fire->object().SetActive(false);
  input.PointerUp(1, {200, 200});
  Step();
  // Pointer 2 was never lifted, so this release comes from switching the button's object off.
  EXPECT_TRUE(rig.GetButtonUp(kFire));
  EXPECT_FLOAT_EQ(rig.GetAxisRaw(kMoveX), 0);
  EXPECT_FLOAT_EQ(rig.GetAxisRaw(kMouseX), 0); // the finger rests
}

TEST_F(TouchInputRigTest, WidgetsOverAControlTakeThePress) {
  engine.AddSystem<engine::UiSystem>(glm::vec2(640, 360)); // half the screen's pixels
  auto* fire = Make("Fire")->AddComponent<engine::OnScreenButton>(std::string(kFire));
  // The button covers the whole screen, so only the widget can keep a press from reaching it.
  fire->area = {0, 0, 1, 1};
  auto* canvas = Make("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* pause = canvas->CreateChild("Pause");
  pause->AddComponent<engine::RectTransform>()->Place({0, 0}, {50, 50}, {100, 100});
  pause->AddComponent<engine::Image>();
  Step(); // lays the widgets out

  input.PointerDown(1, {100, 100}); // (50, 50) in UI space: on the widget
  Step();
  EXPECT_FALSE(rig.GetButton(kFire));
  // Halved to (300, 300) in UI space, clear of the widget, while pointer 1 is still down on it.
  input.PointerDown(2, {600, 600});
  Step();
  EXPECT_TRUE(rig.GetButton(kFire));
  input.PointerUp(2, {600, 600});
  input.PointerUp(1, {100, 100});
  Step();
  EXPECT_FALSE(rig.GetButton(kFire));
}

TEST_F(TouchInputRigTest, TwoButtonsOfOneNameHoldItUntilBothLetGo) {
  auto* right = Make("Fire")->AddComponent<engine::OnScreenButton>(std::string(kFire));
  // This area spans x 1024 to 1280 and y 0 to 144, the other one x 0 to 256 and y 288 to 432. They
  // do not overlap, so each pointer below holds one button only.
  right->area = {0.8f, 0, 0.2f, 0.2f};
  auto* left = Make("SecondFire")->AddComponent<engine::OnScreenButton>(std::string(kFire));
  left->area = {0, 0.4f, 0.2f, 0.2f};
  input.PointerDown(1, {1200, 50});
  input.PointerDown(2, {100, 350});
  Step();
  input.PointerUp(1, {1200, 50});
  Step();
  EXPECT_TRUE(rig.GetButton(kFire)) << "the other thumb still holds it";
  input.PointerUp(2, {100, 350});
  Step();
  EXPECT_TRUE(rig.GetButtonUp(kFire));
}

} // namespace
