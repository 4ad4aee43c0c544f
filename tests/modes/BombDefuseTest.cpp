// Bomb defuse: the bomb's trigger and its button, the defuse countdown, the fuse on the bomb and
// its blast, and the hold-to-act bar — run as the game runs them.
#include "ModesFixture.h"

#include "behaviours/AutoTimerHandler.h"
#include "content/BombSite.h"
#include "levelflow/AutoEnableRandomeObject.h"
#include "modes/BombFuse.h"
#include "modes/BombHandler.h"
#include "modes/TimerUI_Bomb.h"
#include "platform/kit/Explosion.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/render/Light.h"

namespace {

using testing_support::ModesScene;

constexpr glm::vec4 kRed{1, 0, 0, 1};

// Keeps handles to one level's bomb, its fuse, the defuse button and the countdown. StartLevel
// fills them, so a test has to call it, or StartWithBomb, before using site, away or the helpers
// below.
class Bomb : public ModesScene {
protected:
  content::BombSite site;
  // Where the player stands right after the start. The tests use it as a place outside the bomb's
  // trigger.
  glm::vec3 away{0};

  // A bomb level started with its START button, as a player starts it (level 2 has no cut scene).
  GamePlayHandler& StartLevel(int level = 2) {
    GamePlayHandler& flow = Start(3, level);
    Tap(ButtonIn(flow.ObjectivePanel, "Start"));
    away = playerAt();
    // The argument makes the search include inactive objects, which is needed because the bomb
    // stays hidden until the last kill.
    BombFuse* fuse = engine.FindObjectOfType<BombFuse>(true);
    EXPECT_NE(fuse, nullptr) << "every bomb level has its bomb";
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and this return avoids reading through the null pointer.
    if (!fuse) return flow;
    site.bomb = &fuse->object();
    site.fuse = fuse;
    site.defuseButton = player().bomDiffueseBtn.Get();
    site.countdown = player().bomDiffueseTimerPopUP->GetComponent<TimerUI_Bomb>();
    return flow;
  }
  // Every enemy of the level down, as their deaths report to the flow.
  void KillEveryEnemy(GamePlayHandler& flow) {
    // The total is read once, so the loop makes the same number of reports whatever the flow does
    // with its counters meanwhile.
    const int total = game.totalEnemies;
    for (int kill = 0; kill < total; ++kill) flow.UpdateKillStatus();
    Step(2);
  }
  // The level under way with its bomb out.
  GamePlayHandler& StartWithBomb() {
    GamePlayHandler& flow = StartLevel();
    KillEveryEnemy(flow);
    return flow;
  }
  // A spot 0.6 beside the bomb and slightly raised, close enough to be inside its trigger.
  glm::vec3 atBomb() const { return site.bomb->transform.position() + glm::vec3(0.6f, 0.1f, 0); }
  bool ButtonShown() { return player().bomDiffueseBtn && player().bomDiffueseBtn->object().activeSelf(); }
  // Returns the live timer by reference, so a test can read the time left and also set it, as the
  // blast test does to skip the wait.
  AutoTimerHandler& fuse() { return *site.fuse->fuse; }
};

TEST_F(Bomb, TheLastKillBringsOutTheBombAndTheRadioSendsThePlayerToIt) {
  GamePlayHandler& flow = StartLevel();
  ASSERT_GT(game.totalEnemies, 1);
  const int total = game.totalEnemies;
  // Counting from 1 leaves exactly one enemy: with a total of 5 it reports 4 kills.
  for (int kill = 1; kill < total; ++kill) flow.UpdateKillStatus();
  // Taken away by hand so that the popup seen later can be nothing but the call about the bomb.
  flow.roggerAlertPopUp->SetActive(false); // the half-way message
  Step(2);
  EXPECT_FALSE(site.bomb->activeInHierarchy()) << "not before the last kill";
  flow.UpdateKillStatus();
  Step(2);
  EXPECT_TRUE(site.bomb->activeInHierarchy());
  EXPECT_FALSE(flow.isComleted) << "the last kill wins nothing in this mode";
  auto* radio = flow.roggerAlertPopUp->GetComponent<AutoEnableRandomeObject>();
  // The call has to be up by 3.1 s after the last kill. Another 5.1 s then outlasts its five
  // seconds on screen.
  StepSeconds(3.1);
  ASSERT_TRUE(Shown(flow.roggerAlertPopUp));
  EXPECT_TRUE(Shown(radio->bombDiffuseAlertText));
  StepSeconds(5.1);
  EXPECT_FALSE(Shown(flow.roggerAlertPopUp)) << "the call stays five seconds";
  EXPECT_TRUE(site.fuse->label->object().activeInHierarchy()) << "the fuse shows over the bomb";
}

TEST_F(Bomb, EveryBombLevelHasItsBombHiddenUntilItsLastKill) {
  for (int level : {2, 12, 24}) {
    SCOPED_TRACE(level);
    // Each start fills site again, so the checks below look at this level's own bomb.
    StartLevel(level);
    ASSERT_NE(site.fuse, nullptr);
    EXPECT_EQ(player().blastPosForBombLevel.Get(), nullptr);
    EXPECT_FALSE(site.bomb->activeInHierarchy());
  }
}

TEST_F(Bomb, DefuseInTimeWinsAndStopsEveryClock) {
  GamePlayHandler& flow = StartWithBomb();
  Teleport(atBomb());
  ASSERT_TRUE(ButtonShown());
  // The countdown has run from 10 s to about 6, which is enough for a defuse of about 4.5 s.
  StepSeconds(3.9); // six seconds left
  Tap(site.defuseButton);
  EXPECT_TRUE(site.fuse->isDefusing());
  // The two waits bracket the end of the defuse: nothing is won after 4.4 s, and it is complete by
  // 4.6 s.
  StepSeconds(4.4);
  EXPECT_FALSE(Shown(flow.LevelComplete));
  EXPECT_FALSE(game.GameStoped);
  StepSeconds(0.2);
  EXPECT_TRUE(game.GameStoped);
  EXPECT_TRUE(Shown(flow.LevelComplete));
  EXPECT_TRUE(site.fuse->isDefused());
  EXPECT_FALSE(ButtonShown() || Shown(player().bomDiffueseTimerPopUP)) << "nothing of the bomb under the result";
  // All three clocks are noted at the win. The countdown kept running during the defuse, so 10 -
  // 3.9 - 4.6 leaves 1.5 s.
  const float countdownLeft = site.countdown->myTime, fuseLeft = fuse().currentTime, flowLeft = flow.CurrentTime;
  EXPECT_NEAR(countdownLeft, 1.5f, 0.2f);
  // Three seconds are more than the 1.5 left on the countdown, so a clock that kept running would
  // reach zero here and bring a loss after the win.
  StepSeconds(3);
  EXPECT_EQ(site.countdown->myTime, countdownLeft);
  EXPECT_EQ(fuse().currentTime, fuseLeft);
  EXPECT_EQ(flow.CurrentTime, flowLeft);
  EXPECT_FALSE(game.IsPlayerDie);
  EXPECT_FALSE(Shown(flow.LevelFail));
}

TEST_F(Bomb, ADefuseBegunTooLateLosesAndWinsNothingAfter) {
  GamePlayHandler& flow = StartWithBomb();
  Teleport(atBomb());
  // With 3 s left and a defuse of about 4.5 s, the countdown reaches zero first. The 5 s wait
  // below passes both moments, so a late win would show.
  StepSeconds(7); // three seconds left
  Tap(site.defuseButton);
  StepSeconds(5);
  EXPECT_TRUE(game.IsPlayerDie);
  EXPECT_FALSE(Shown(flow.LevelComplete)) << "the loss came first and stands";
  // The fail panel appears after the flow's own delay, so the wait is derived from that field and
  // not from a fixed number.
  StepSeconds(flow.GameFailDelay + 1);
  EXPECT_TRUE(Shown(flow.LevelFail));
  EXPECT_FALSE(Shown(flow.LevelComplete));
  EXPECT_FALSE(ButtonShown() || Shown(player().bomDiffueseTimerPopUP)) << "nothing of the bomb under the result";
}

TEST_F(Bomb, LeavingTheBombInterruptsTheDefuse) {
  GamePlayHandler& flow = StartWithBomb();
  Teleport(atBomb());
  // Noted before the tap as the mark for both later checks: held during the defuse, and falling
  // again once the player has left.
  const float fuseBefore = fuse().currentTime;
  Tap(site.defuseButton);
  StepSeconds(1);
  EXPECT_NEAR(fuse().currentTime, fuseBefore, 0.05f) << "the fuse holds while the defuse runs";
  Teleport(away);
  EXPECT_FALSE(site.fuse->isDefusing());
  // About 3.5 s of the defuse were left, so 4 s would complete it if it had gone on without the
  // player. The fuse loses about 4 s in that time, and the check below asks for more than 3.
  StepSeconds(4);
  EXPECT_FALSE(Shown(flow.LevelComplete));
  EXPECT_FALSE(game.GameStoped) << "the level goes on";
  EXPECT_LT(fuse().currentTime, fuseBefore - 3) << "the fuse runs again";
  EXPECT_FALSE(site.fuse->isDefused());
}

TEST_F(Bomb, FuseHoldsWhilePausedAndRunningOutBlowsTheBombAndLosesOnce) {
  GamePlayHandler& flow = StartWithBomb();
  int shakes = 0;
  glm::vec3 blastAt{0};
  // Counts the blasts and keeps the place of the last one, so the test can tell one explosion from
  // several and see that it happened at the bomb.
  engine::ExplosionShake().Add(*site.fuse, [&](const glm::vec3& at, float) {
    ++shakes;
    blastAt = at;
  });
  // Read while the bomb is still there, since the blast switches it off.
  const glm::vec3 bombAt = site.bomb->transform.position();
  StepSeconds(1);
  EXPECT_LT(fuse().currentTime, content::kBombFuseSeconds - 0.9f);
  flow.Pause();
  const float paused = fuse().currentTime;
  StepSeconds(2);
  EXPECT_EQ(fuse().currentTime, paused) << "the fuse holds while paused";
  flow.Resume();
  // Moves the fuse to its last moment instead of waiting it out; the timer still reaches zero by
  // itself in the steps that follow.
  fuse().currentTime = 0.05f;
  StepSeconds(0.3);
  EXPECT_TRUE(site.fuse->hasGoneOff());
  EXPECT_FALSE(site.bomb->activeInHierarchy()) << "the bomb is gone";
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(blastAt, bombAt) << "at the bomb, though the player is away";
  const auto* effects = engine.FindObjectOfType<engine::ImpactEffects>();
  ASSERT_NE(effects, nullptr);
  EXPECT_TRUE(effects->flash().enabled()) << "the blast's light";
  EXPECT_TRUE(Shown(flow.preLevelFailInfo));
  EXPECT_TRUE(game.GameStoped) << "decided: the mission clock stops";
  // Waits past the fail delay, so a second failure, such as the time-over notice, would have had
  // time to appear.
  StepSeconds(flow.GameFailDelay + 1);
  EXPECT_TRUE(Shown(flow.LevelFail));
  EXPECT_FALSE(Shown(flow.preTimeOverInfo)) << "no second failure";
}

TEST_F(Bomb, WalkingToTheBombBringsUpTheButtonAndCountdownAndLeavingTakesThemAway) {
  StartWithBomb();
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(Shown(player().bomDiffueseTimerPopUP));
  // The second visit shows that leaving resets the trigger, so that coming back brings up the
  // button and countdown again.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    Teleport(atBomb());
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(Shown(player().bomDiffueseTimerPopUP));
    // The player holds the bomb as its blast position only while beside it; the reference must be
    // empty again after leaving.
    EXPECT_EQ(player().blastPosForBombLevel.Get(), site.bomb);
    Teleport(away);
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(Shown(player().bomDiffueseTimerPopUP));
    EXPECT_FALSE(player().blastPosForBombLevel);
  }
}

TEST_F(Bomb, CountdownRunsOnlyAtTheBombAndFailsTheMissionAtZero) {
  GamePlayHandler& flow = StartWithBomb();
  Teleport(atBomb());
  TimerUI_Bomb& countdown = *site.countdown;
  // The two steps of the teleport have already taken a little off the ten seconds, and the seconds
  // are rounded down, so the text reads 09.
  EXPECT_EQ(countdown.timertxt->text, "00 : 09");
  EXPECT_EQ(countdown.timertxt->color, kRed) << "ten seconds are red from the start";
  StepSeconds(4);
  Teleport(away);
  const float left = countdown.myTime;
  StepSeconds(3);
  EXPECT_EQ(countdown.myTime, left) << "it stands still while the player is away";
  Teleport(atBomb());
  // The wait is computed from the time left, about 6 s, and the extra 0.1 s carries the countdown
  // past zero.
  StepSeconds(left + 0.1);
  EXPECT_EQ(countdown.timertxt->text, "00 : 00");
  EXPECT_EQ(engine::AudioListener::volume(), 0.f);
  EXPECT_TRUE(game.IsPlayerDie);
  EXPECT_TRUE(Shown(flow.preTimeOverInfo)) << "the mission flow's failure";
}

TEST_F(Bomb, FuseTimeStandsOverTheBombOnScreen) {
  StartWithBomb();
  Step();
  engine::Text* label = site.fuse->label.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->object().activeInHierarchy());
  // Only the minutes are compared, because the seconds depend on how many frames the start has
  // used.
  EXPECT_EQ(label->text.substr(0, 2), "00") << label->text;
  // Only the bomb is switched off here; the label has to follow by itself on the next step.
  site.bomb->SetActive(false);
  Step();
  EXPECT_FALSE(label->object().activeInHierarchy()) << "no bomb, no label";
}

TEST_F(Bomb, HoldToActBarFillsByTheDefuseTimeAndFiresOnce) {
  struct Case {
    bool planting;
    float plantTime, defuseTime;
    float barAtEnd;
    bool secondAtOnce; // the held time already covers the other action
  };
  // The bar shows held time divided by the defuse time, for planting too: 5/10 gives 0.5, 10/10
  // and 2/2 give 1. The last column follows from the same held time: after a 5 s plant a 10 s
  // defuse is not covered, but after a 10 s defuse a 5 s plant is.
  for (const Case c : {Case{true, 5, 10, 0.5f, false}, Case{false, 5, 10, 1.f, true}, Case{true, 2, 2, 1.f, true}}) {
    SCOPED_TRACE(testing::Message() << (c.planting ? "plant " : "defuse ") << c.plantTime << "/" << c.defuseTime);
    engine::SceneObject* panel = Make("BombPanel");
    auto* handler = Make("Handler")->AddComponent<BombHandler>();
    handler->bombPanel = panel;
    handler->plantingText = panel->CreateChild("Planting");
    handler->diffusingText = panel->CreateChild("Diffusing");
    // Both texts start hidden, so the one seen after ShowBombPlanting must have been switched on
    // by that call.
    handler->plantingText->SetActive(false);
    handler->diffusingText->SetActive(false);
    handler->bombSlider = panel->CreateChild("Bar")->AddComponent<engine::Image>();
    handler->bombPlantingTime = c.plantTime;
    handler->bombDiffuseTime = c.defuseTime;
    int planted = 0, defused = 0;
    handler->onPlantComplete.Add([&] { ++planted; });
    handler->onDiffuseComplete.Add([&] { ++defused; });
    handler->ShowBombPlanting(c.planting);
    EXPECT_TRUE(Shown(c.planting ? handler->plantingText : handler->diffusingText));
    handler->BombButtonCall(c.planting);
    // Holds just past the action's own time, so that it completes once and closes the panel.
    StepSeconds((c.planting ? c.plantTime : c.defuseTime) + 0.05);
    EXPECT_NEAR(handler->bombSlider->fillAmount, c.barAtEnd, 0.02f);
    EXPECT_EQ(planted, c.planting ? 1 : 0);
    EXPECT_EQ(defused, c.planting ? 0 : 1);
    EXPECT_FALSE(Shown(handler->bombPanel));
    // The held time is never reset: the other action starts from it.
    handler->BombButtonCall(!c.planting);
    Step();
    // One step is enough to tell the cases apart: the second action either fires at once or has
    // barely begun.
    EXPECT_EQ(planted + defused, c.secondAtOnce ? 2 : 1);
    // The handler and the panel are separate root objects, so each has to be destroyed.
    engine.Destroy(&handler->object());
    engine.Destroy(panel);
    Step();
  }
}

} // namespace
