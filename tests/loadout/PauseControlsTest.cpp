// The pause screen's CONTROLS panel and the back key in the shipped gameplay scene: the back key
// pauses, closes the open panel and resumes; SWAP SIDES switches the control layout at once; the
// look speed reaches the look at once.
#include "GamePlayRun.h"

#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/input/OnScreenButton.h"
#include "platform/kit/LookController.h"
#include "platform/ui/Slider.h"

namespace {

namespace names = engine::input;

// The tests work the pause screen through the back key and the panel's own controls, then check
// the game at once, without a replay. Back goes through the input rig as a key would, while the
// panel's buttons are found under ControlsBody. What is checked is both the stored setting and the
// live object that uses it.
class PauseControls : public testing_support::GamePlayRun {
protected:
  // Press and release fall in separate frames, so the key is seen to go down and come up, and the
  // next call starts from a released key.
  void Back() {
    auto& rig = engine::InputSystem::Of(engine)->rig();
    rig.SetButton(names::kBackKey, engine::InputSource::Script, true);
    Step();
    rig.SetButton(names::kBackKey, engine::InputSource::Script, false);
    Step();
  }
  engine::SceneObject& ControlsBody() { return Panel("ControlsPanel").transform.Find("Frame/Body")->object(); }
};

TEST_F(PauseControls, TheBackKeyPausesClosesThePanelAndResumes) {
  Start();
  Back();
  EXPECT_TRUE(flow->PausePanel->activeSelf());
  EXPECT_TRUE(game.GameStoped);
  Press(*flow->PausePanel, "Loadout");
  // With a panel open, the key closes only that panel. Resuming takes another press from the pause
  // screen.
  Back();
  EXPECT_FALSE(Panel("LoadoutPanel").activeSelf());
  EXPECT_TRUE(flow->PausePanel->activeSelf()) << "back to the pause screen, still paused";
  Back();
  EXPECT_FALSE(flow->PausePanel->activeSelf());
  EXPECT_FALSE(game.GameStoped);
}

TEST_F(PauseControls, SwapSidesSwitchesTheLayoutAtOnce) {
  // Starting from 0 makes the single press of Invert a change to the swapped layout, whatever was
  // stored before.
  game.SetInvertControle(0);
  Start();
  flow->Pause();
  Press(*flow->PausePanel, "Controls");
  Press(ControlsBody(), "Invert");
  EXPECT_TRUE(game.IsInvertControle());
  EXPECT_FALSE(flow->GamePLayControles[0]->activeSelf());
  ASSERT_TRUE(flow->GamePLayControles[1]->activeSelf());
  // The second set of controls has only just been shown, and a frame passes before its areas on
  // screen are read.
  Step();
  std::vector<engine::OnScreenButton*> buttons;
  flow->GamePLayControles[1]->GetComponentsInChildren(buttons);
  const auto fire = std::find_if(buttons.begin(), buttons.end(), [](auto* b) { return b->object().name() == "Fire"; });
  ASSERT_NE(fire, buttons.end());
  EXPECT_LT((*fire)->PixelArea().x, 640) << "the main fire button is on the left now";
}

TEST_F(PauseControls, TheLookSpeedReachesTheLookAtOnce) {
  Start();
  flow->Pause();
  Press(*flow->PausePanel, "Controls");
  auto* slider = ControlsBody().transform.Find("Sensitivity")->object().GetComponent<engine::Slider>();
  // No Step follows, so both the saved value and the player's look must have changed within this
  // call.
  slider->SetValue(8);
  EXPECT_FLOAT_EQ(game.GetSensitivity(), 8);
  EXPECT_FLOAT_EQ(player().MouseLookComponent->sensitivity, 8);
}

} // namespace
