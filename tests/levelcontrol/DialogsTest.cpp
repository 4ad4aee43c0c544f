// The countdown of mode 3, the match clock of a team match and the dialogs' buttons, pressed as a
// player presses them.
#include "CheckpointFixture.h"

#include "levelcontrol/TimerUI.h"
#include "modes/TimerUI_TDM.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"

namespace {

using testing_support::CheckpointGame;

TEST_F(CheckpointGame, CountdownRunsFromTheTimeTargetToALoss) {
  GamePlayManager& manager = Start(3, 1); // 65 s
  TimerUI& timer = *manager.timeui;
  EXPECT_EQ(TextOf(timer.timertxt), "01 : 05");
  const glm::vec4 white = timer.timertxt->color;
  StepSeconds(35.5);
  EXPECT_EQ(TextOf(timer.timertxt), "00 : 29");
  EXPECT_NE(timer.timertxt->color, white) << "red in the last 30 s";
  dialogs().Pause();
  StepSeconds(5);
  EXPECT_EQ(TextOf(timer.timertxt), "00 : 29") << "a frozen clock holds it";
  dialogs().Resume();
  StepSeconds(30);
  EXPECT_EQ(TextOf(timer.timertxt), "00 : 00");
  EXPECT_TRUE(Shown(dialogs().LoseDialouge));
  EXPECT_EQ(engine.time().timeScale, 0);
  EXPECT_EQ(engine::AudioListener::volume(), 0);
  EXPECT_TRUE(timer.addd);
}

TEST_F(CheckpointGame, ACountdownEndingAfterTheWinLosesNothing) {
  GamePlayManager& manager = Start(3, 1);
  manager.WinLevelPreEffect();
  StepSeconds(70);
  EXPECT_TRUE(Shown(dialogs().WinDialouge));
  EXPECT_FALSE(Shown(dialogs().LoseDialouge));
  EXPECT_NE(TextOf(manager.timeui->timertxt), "00 : 00") << "the clock stops at the win";
}

TEST_F(CheckpointGame, TheMatchClockOfATeamMatchLosesTheLevelAtItsEnd) {
  Start(1, 1);
  EXPECT_EQ(engine.FindObjectOfType<TimerUI_TDM>(true), nullptr) << "no match clock outside a team match";
  Start(4, 1);
  TimerUI_TDM* clock = engine.FindObjectOfType<TimerUI_TDM>();
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(TextOf(clock->timertxt), "02 : 30");
  StepSeconds(149.8);
  EXPECT_FALSE(Shown(dialogs().LoseDialouge));
  StepSeconds(0.3);
  EXPECT_EQ(TextOf(clock->timertxt), "00 : 00");
  EXPECT_TRUE(Shown(dialogs().LoseDialouge)) << "time up loses";
  EXPECT_EQ(GamePlayManager::instance->result(), GamePlayManager::Result::Lost);
}

TEST_F(CheckpointGame, PauseFreezesTheLevelAndResumeBringsItBack) {
  GamePlayManager& manager = Start(1, 1);
  Tap(ButtonIn(manager.FPSController[0], "Pause"));
  EXPECT_TRUE(Shown(dialogs().PauseDialouge));
  EXPECT_TRUE(dialogs().isdialogOpen);
  EXPECT_EQ(engine.time().timeScale, 0);
  EXPECT_EQ(engine::AudioListener::volume(), 0);
  EXPECT_FALSE(Shown(manager.FPSController[0]));
  EXPECT_FALSE(Shown(manager.crosshair));
  StepSeconds(3);
  EXPECT_TRUE(spawned.empty()) << "nothing spawns while paused";
  Tap(ButtonIn(dialogs().PauseDialouge, "Resume"));
  EXPECT_FALSE(Shown(dialogs().PauseDialouge));
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(engine::AudioListener::volume(), 1);
  EXPECT_TRUE(Shown(manager.FPSController[0]));
  EXPECT_TRUE(Shown(manager.crosshair));
  StepSeconds(2);
  EXPECT_EQ(spawned.size(), 3u);
}

class BackKey : public CheckpointGame {
protected:
  // The desktop's Escape and a gamepad's Start, pressed for one frame.
  void PressBack() {
    auto& rig = engine::InputSystem::Of(engine)->rig();
    rig.SetButton(engine::input::kBackKey, engine::InputSource::Script, true);
    Step();
    rig.SetButton(engine::input::kBackKey, engine::InputSource::Script, false);
    Step();
  }
};

TEST_F(BackKey, PausesAndResumesTheLevelButNotOnceItIsOver) {
  GamePlayManager& manager = Start(1, 1);
  PressBack();
  EXPECT_TRUE(Shown(dialogs().PauseDialouge));
  EXPECT_EQ(engine.time().timeScale, 0);
  EXPECT_FALSE(Shown(manager.FPSController[0]));
  PressBack();
  EXPECT_FALSE(Shown(dialogs().PauseDialouge));
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_TRUE(Shown(manager.FPSController[0]));
  manager.playerdead();
  StepSeconds(2);
  ASSERT_TRUE(Shown(dialogs().LoseDialouge));
  PressBack();
  EXPECT_FALSE(Shown(dialogs().PauseDialouge)) << "no pause over the lose dialog";
}

TEST_F(CheckpointGame, LeavingButtonsLoadTheirScene) {
  struct Case {
    const char* dialog;
    const char* button;
    int level;
    const char* scene;
    int levelAfter;
  };
  for (const Case c : {Case{"lose", "Restart", 2, "GamePlay", 2}, Case{"lose", "Menu", 2, "MainMenu", 2},
                       Case{"win", "NextLevel", 2, "GamePlay", 3}, Case{"win", "NextLevel", 3, "MainMenu", 4},
                       Case{"win", "Menu", 1, "MainMenu", 1}}) {
    SCOPED_TRACE(testing::Message() << c.dialog << " " << c.button << " on level " << c.level);
    GamePlayManager& manager = Start(1, c.level);
    if (std::string_view(c.dialog) == "lose")
      manager.LoseLevel();
    else
      manager.WinLevelDialogue();
    const auto& dialog = std::string_view(c.dialog) == "lose" ? dialogs().LoseDialouge : dialogs().WinDialouge;
    engine::Button* button = ButtonIn(dialog, c.button);
    // Two presses before the next frame, the second through the screen: it changes nothing. (Once
    // the frame has run, the scene it loads may have taken the button away.)
    button->Press();
    Tap(button);
    StepSeconds(1);
    EXPECT_EQ(engine.activeScene().name(), c.scene);
    EXPECT_EQ(game.currentLevelNumber, c.levelAfter) << "past the last level, the menu";
    engine.time().timeScale = 1;
  }
}

} // namespace
