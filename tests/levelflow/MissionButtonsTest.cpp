// The gameplay scene's buttons pressed as a player presses them: START and the control layout,
// the rate-us panel's LATER, and what every button does once the flow it serves is gone.
#include "MissionFlowFixture.h"

namespace {

using testing_support::MissionFlow;

// Presses the gameplay scene's buttons and checks what the mission flow then shows, pays or leaves
// alone. The fixture loads the real scene for a mode and level, and most presses go through a
// simulated tap at the button's laid-out centre. The last test calls the buttons directly, after
// the flow object has been destroyed.
TEST_F(MissionFlow, StartKeepsOnlyTheChosenControlLayout) {
  struct Case {
    bool teamMatch, inverted;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << (c.teamMatch ? "team match" : "story") << (c.inverted ? ", inverted" : ""));
    game.SetInvertControle(c.inverted ? 1 : 0);
    GamePlayHandler& flow = Start(c.teamMatch ? 4 : 1, 4, c.teamMatch);
    if (!c.teamMatch) Tap(ButtonIn(flow.ObjectivePanel, "Start")); // a team match starts by itself
    StepSeconds(0.2);
    EXPECT_TRUE(flow.isGameStarted);
    ASSERT_EQ(flow.GamePLayControles.size(), 2u);
    EXPECT_EQ(Shown(flow.GamePLayControles[0]), !c.inverted) << "the normal layout";
    EXPECT_EQ(Shown(flow.GamePLayControles[1]), c.inverted) << "the inverted layout";
  }
}

TEST_F(MissionFlow, RateUsLaterPressedTwicePaysTheRewardOnce) {
  // Level 6 is one of the rate-us levels, and with a kill target of 1 the single status update
  // below completes the mission.
  GamePlayHandler& flow = Play(1, 6, 1);
  const int before = game.GetCoins();
  flow.UpdateKillStatus();
  StepSeconds(flow.GameCompleteDelay * 1.5 + 0.1);
  ASSERT_TRUE(Shown(flow.rateUsPanel));
  engine::Button* later = ButtonIn(flow.rateUsPanel, "Close");
  Tap(later);
  EXPECT_FALSE(later->interactable()) << "used once until the panel comes again";
  Tap(later);
  StepSeconds(2);
  ASSERT_TRUE(Shown(flow.LevelComplete));
  // The 150 coins for LATER appear once although the button was tapped twice.
  EXPECT_EQ(game.GetCoins(), before + 150 + flow.GameWinCoins);

  flow.ShowRateUsPanel();
  EXPECT_TRUE(later->interactable()) << "shown again, usable again";
}

TEST_F(MissionFlow, ButtonsGoQuietOnceTheFlowTheyServeIsGone) {
  GamePlayHandler& flow = Play(1, 4);
  std::vector<engine::Button*> buttons;
  engine.FindObjectsOfType(buttons, true);
  ASSERT_GE(buttons.size(), 10u);
  engine.Destroy(&flow.object());
  Step();
  ASSERT_EQ(game.gamePlayHandler(), nullptr);
  const int coins = game.GetCoins();
  for (engine::Button* button : buttons) {
    // Activates the button and each of its parents up to the root, so a hidden panel cannot be the
    // reason that a press does nothing.
    for (engine::SceneObject* o = &button->object(); o; o = o->parent()) o->SetActive(true);
    button->Press();
  }
  StepSeconds(3);
  EXPECT_FALSE(game.GameStoped) << "no pause";
  EXPECT_EQ(game.currentLevelNumber, 4) << "no next level";
  EXPECT_EQ(game.GetCoins(), coins) << "no reward";
  EXPECT_EQ(engine.activeScene().name(), "GamePlay") << "no scene load";
}

} // namespace
