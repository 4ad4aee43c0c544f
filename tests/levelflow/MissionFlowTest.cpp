// The mission flow of the gameplay scene: start, countdown, kills, failure, the result sequence,
// awards, pause and leaving — run headless as the game runs it.
#include "MissionFlowFixture.h"

#include "levelflow/CutScenHandler.h"
#include "levelflow/GunUnlokHelper.h"

#include <optional>

namespace {

using testing_support::MissionFlow;

// The cut scene copy in the scene, if one was spawned.
CutScenHandler* CutScene(engine::Engine& e) { return e.FindObjectOfType<CutScenHandler>(); }

// One row of the start table. Mode, level and tdm go in; cutScenePos and analytics are what must
// come out. The analytics list holds only the texts this one start adds, so an empty list means
// the start reports nothing.
struct StartCase {
  int mode, level;
  bool tdm;
  std::optional<int> cutScenePos; // 1 or 2; none: straight to the objective panel
  std::vector<std::string> analytics;
};

// All rows run in one engine, one level start after another, so each row also shows that nothing
// of the level before it leaks into the next start.
TEST_F(MissionFlow, LevelStartsByModeAndLevel) {
  const StartCase cases[] = {
      {1, 1, false, 1, {"Episode1 Level No1"}},
      {2, 3, false, 2, {"Episode2 Level No3"}},
      {2, 4, false, std::nullopt, {"Episode2 Level No4"}},
      {3, 7, false, 1, {"Episode1 Level No7"}},
      {4, 9, false, 2, {}},
      {4, 1, true, std::nullopt, {"Multiplayer"}},
  };
  // The analytics log keeps growing over the rows, so this remembers how many texts were already
  // there. After the first two rows it is 2; the third must bring the log to 3, and only the text
  // from index 2 on is compared.
  size_t events = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << (c.tdm ? " TDM" : ""));
    GamePlayHandler& flow = Start(c.mode, c.level, c.tdm);
    CutScenHandler* cut = CutScene(engine);
    if (c.cutScenePos) {
      ASSERT_NE(cut, nullptr);
      const auto& pos = *c.cutScenePos == 1 ? flow.cutScenePos1 : flow.cutScenePos2;
      EXPECT_EQ(cut->transform().position(), pos->transform.position());
      EXPECT_FALSE(Shown(flow.ObjectivePanel));
    } else {
      EXPECT_EQ(cut, nullptr);
      // Without a cut scene exactly one of two things holds: the objective panel waits for the
      // player, or, in team deathmatch, the game already runs and no panel is shown.
      EXPECT_EQ(Shown(flow.ObjectivePanel), !c.tdm);
      EXPECT_EQ(flow.isGameStarted, c.tdm) << "team deathmatch starts at once";
    }
    const auto texts = AnalyticsTexts();
    // An assertion, not an expectation: with fewer texts than events, the begin + events below
    // would run past the end.
    ASSERT_EQ(texts.size(), events + c.analytics.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(events), texts.end()), c.analytics);
    events = texts.size();
  }
}

TEST_F(MissionFlow, CutSceneHandsOverToTheObjectivePanelAfterItsDelay) {
  GamePlayHandler& flow = Start(1, 3);
  ASSERT_NE(CutScene(engine), nullptr);
  // 4.9 s and then 0.2 s more put the two checks on either side of a 5 s delay.
  StepSeconds(4.9);
  EXPECT_FALSE(Shown(flow.ObjectivePanel));
  StepSeconds(0.2);
  EXPECT_TRUE(Shown(flow.ObjectivePanel));
  EXPECT_EQ(CutScene(engine), nullptr) << "the cut scene removes itself";
}

TEST_F(MissionFlow, CountdownShowsMinutesAndSecondsAndTimesOutOnce) {
  GamePlayHandler& flow = Play(1, 4);
  int failures = 0;
  flow.OnLevelFailed.Add([&] { ++failures; });
  // The clock is set by hand and one frame is run to redraw it. The half second leaves room for
  // that frame: a little under 95.5 is still 95 whole seconds, shown as 01:35.
  flow.CurrentTime = 95.5f;
  Step();
  EXPECT_EQ(flow.TimeText->text, "01:35");
  // The bar is compared with CurrentTime as it stands after the step, because the step itself has
  // taken time off.
  EXPECT_NEAR(flow.TimefillBar->fillAmount, flow.CurrentTime / flow.totallTime, 1e-5);
  flow.CurrentTime = 7.5f;
  Step();
  EXPECT_EQ(flow.TimeText->text, "00:07");
  flow.CurrentTime = 0.02f;
  Step(3);
  EXPECT_EQ(flow.TimeText->text, "00:00");
  EXPECT_TRUE(game.GameStoped);
  EXPECT_TRUE(flow.isComleted);
  EXPECT_TRUE(Shown(flow.preTimeOverInfo));
  // The fail panel comes only after the delay. The extra second also gives a repeated time-out the
  // chance to raise the failure count above one.
  StepSeconds(flow.GameFailDelay + 1);
  EXPECT_TRUE(Shown(flow.LevelFail));
  EXPECT_EQ(failures, 1);
}

TEST_F(MissionFlow, KillsRaiseTheRadioAtHalfAndSucceedAtTheLast) {
  struct Case {
    int mode, enemies;
    bool tdm;
    // Half of the enemies, rounded down: 7 gives 3, 4 gives 2 and 6 gives 3. A single enemy gives
    // 0, which no kill number matches.
    int radioAtKill; // 0: never
    bool succeeds;
  };
  for (const Case c : {Case{1, 7, false, 3, true}, Case{2, 1, false, 0, true}, Case{3, 4, false, 2, false},
                       Case{4, 6, true, 3, false}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " enemies " << c.enemies);
    GamePlayHandler& flow = Start(c.mode, 4, c.tdm, c.enemies);
    // Called directly, so the rows wait neither for a cut scene nor for the panel's button.
    flow.StartGame();
    for (int kill = 1; kill <= c.enemies; ++kill) {
      flow.UpdateKillStatus();
      EXPECT_EQ(Shown(flow.roggerAlertPopUp), kill == c.radioAtKill) << "kill " << kill;
      // Hidden by hand after each kill, so the next check sees only a pop-up raised by that kill.
      // Left up after kill 3 of 7, it would still be showing at kill 4.
      flow.roggerAlertPopUp->SetActive(false);
      EXPECT_EQ(flow.isComleted, c.succeeds && kill == c.enemies) << "kill " << kill;
    }
    EXPECT_EQ(flow.enemyStatusText->text, std::to_string(c.enemies) + " / " + std::to_string(c.enemies));
    // The result panel is due after one and a half times the complete delay. The rows that must
    // not succeed wait just as long, so its absence there means something.
    StepSeconds(flow.GameCompleteDelay * 1.5 + 0.1);
    EXPECT_EQ(Shown(flow.LevelComplete), c.succeeds);
  }
}

TEST_F(MissionFlow, PlayerDeathFailsOnceAfterTheBanner) {
  GamePlayHandler& flow = Play(1, 4);
  int failures = 0;
  flow.OnLevelFailed.Add([&] { ++failures; });
  // With ten seconds left, the banner after the next step can come only from the death, not from
  // the clock running out.
  flow.CurrentTime = 10;
  // Death is only a flag in the game state; the flow notices it on its next step.
  game.IsPlayerDie = true;
  Step();
  EXPECT_TRUE(Shown(flow.preTimeOverInfo));
  flow.UpdateKillStatus(); // a kill after death has no result effect
  StepSeconds(flow.GameFailDelay - 0.1);
  EXPECT_TRUE(Shown(flow.preTimeOverInfo));
  EXPECT_FALSE(Shown(flow.LevelFail));
  StepSeconds(0.2);
  EXPECT_FALSE(Shown(flow.preTimeOverInfo));
  EXPECT_TRUE(Shown(flow.LevelFail));
  // Five more seconds would bring out a second failure, or a late success from the kill reported
  // above.
  StepSeconds(5);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(Shown(flow.LevelComplete));
}

TEST_F(MissionFlow, ResultSequenceKeepsItsTimingAndPaysTheReward) {
  // Level 4 is made the newest open level, so finishing it must visibly move the unlock from 4 to
  // 5.
  game.SetLevelNumberUnlockForSelectedChapter(1, 4);
  GamePlayHandler& flow = Play(1, 4, 8);
  const int before = game.GetCoins();
  int perKill = 0;
  for (int kill = 0; kill < 8; ++kill) {
    // Three headshots at 100 and five plain kills at 50 make 550 coins, which are paid on top of
    // the 1850 of the result.
    const bool head = kill < 3;
    if (head) game.headShot += 1;
    flow.UpdateCoinText(head ? 100 : 50); // as a dying enemy reports its coins, then the kill
    perKill += head ? 100 : 50;
    flow.UpdateKillStatus();
  }
  // Level 4 has neither award nor rate-us: the pre-sequence leads to the result.
  StepSeconds(flow.GameCompleteDelay * 1.5 + 0.01);
  ASSERT_TRUE(Shown(flow.LevelComplete));
  EXPECT_EQ(flow.totallVal, 1850);
  EXPECT_EQ(game.GetCoins(), before + perKill + 1850);
  EXPECT_EQ(Saved("Coins"), "i:" + std::to_string(game.GetCoins())) << "the reward is saved at once";
  EXPECT_EQ(Saved("LevelUnlock1"), "i:4") << "the next level opens with the third star, not before";

  // What the result panel must show at a given number of seconds after it appeared. The times sit
  // just before or after a change: 1.9 and 2.1 around the first star, 5.9 and 6.1 around the
  // third.
  struct Moment {
    double at;
    bool stars[3];
    bool counters, buttons;
  };
  const Moment moments[] = {
      {1.9, {false, false, false}, false, false}, {2.1, {true, false, false}, false, false},
      {4.1, {true, true, false}, false, false},   {5.9, {true, true, false}, false, false},
      {6.1, {true, true, true}, true, false},     {8.1, {true, true, true}, true, true},
  };
  double elapsed = 0;
  for (const auto& m : moments) {
    SCOPED_TRACE(m.at);
    // The times are absolute, so only the difference is stepped: from 2.1 to 4.1 it is two
    // seconds.
    StepSeconds(m.at - elapsed);
    elapsed = m.at;
    EXPECT_EQ(Shown(flow.start1), m.stars[0]);
    EXPECT_EQ(Shown(flow.start2), m.stars[1]);
    EXPECT_EQ(Shown(flow.start3), m.stars[2]);
    EXPECT_EQ(Shown(flow.LevelComplettotalRewardText), m.counters);
    EXPECT_EQ(Shown(flow.btnNext), m.buttons);
    EXPECT_FALSE(Shown(flow.preLevelCompleteInfo)) << "the banner has made way for the panel's own title";
  }
  StepSeconds(1);
  EXPECT_EQ(flow.LevelComplettotalRewardText->text, "1850") << "the counter has reached the reward";
  EXPECT_EQ(flow.LevelCompletHeadshotText->text, "3");
  // Headshots are not counted again here: 8 kills less 3 headshots leave 5.
  EXPECT_EQ(flow.LevelCompletKillText->text, "5");
  EXPECT_EQ(game.GetLevelUnlockForSelectedChapter(1), 5) << "level 4 done opens level 5";
  EXPECT_EQ(Saved("LevelUnlock1"), "i:5") << "and it is saved";
  EXPECT_FALSE(AdOnScreen()) << "the interstitial comes at 12 s";
  // The table ended at 8.1 s and one more second was stepped since, so this runs the remaining
  // 2.85 s up to 11.95.
  StepSeconds(11.95 - elapsed - 1);
  EXPECT_FALSE(AdOnScreen());
  StepSeconds(0.2);
  EXPECT_TRUE(AdOnScreen());
}

TEST_F(MissionFlow, GunAwardOnceAndRateUsUntilRated) {
  // Progress is set beyond both levels played here, 1 and 6.
  game.SetLevelNumberUnlockForSelectedChapter(1, 10);
  // Level 1: the gun of entry 0 is awarded, owned and selected.
  GamePlayHandler* flow = &Play(1, 1, 1);
  flow->UpdateKillStatus();
  StepSeconds(flow->GameCompleteDelay * 1.5 + 0.1);
  ASSERT_TRUE(Shown(flow->LevelCompleteGunUnlockPanel));
  auto* helper = flow->LevelCompleteGunUnlockPanel->GetComponent<GunUnlokHelper>();
  EXPECT_TRUE(helper->calledPanel);
  EXPECT_TRUE(Shown(helper->gunImages[0].gunImage));
  EXPECT_FALSE(Shown(helper->gunImages[1].gunImage));
  const int gun = helper->gunImages[0].gunUnlockNumber;
  EXPECT_EQ(game.GetGunUnlock(std::to_string(gun)), 1);
  EXPECT_EQ(game.selectedWeapon, gun);
  EXPECT_FALSE(Shown(flow->LevelComplete));
  // The award panel holds the result back until it is closed; closing it shows the result at once,
  // without the wait the rate-us panel has.
  flow->HideGunUnlockPanel();
  EXPECT_TRUE(Shown(flow->LevelComplete));

  // Level 1 again: already owned, straight to the result.
  flow = &Play(1, 1, 1);
  flow->UpdateKillStatus();
  StepSeconds(flow->GameCompleteDelay * 1.5 + 0.1);
  EXPECT_TRUE(Shown(flow->LevelComplete));

  // Level 6: the rate-us panel until the player has rated, its close button leads on after 1.2 s.
  flow = &Play(1, 6, 1);
  flow->UpdateKillStatus();
  StepSeconds(flow->GameCompleteDelay * 1.5 + 0.1);
  ASSERT_TRUE(Shown(flow->rateUsPanel));
  flow->HideRateUsPanel();
  StepSeconds(1.1);
  EXPECT_FALSE(Shown(flow->LevelComplete));
  StepSeconds(0.2);
  EXPECT_TRUE(Shown(flow->LevelComplete));
  // From here the player counts as having rated, so the same level 6 must skip the panel.
  game.SetRateUsCalled();
  flow = &Play(1, 6, 1);
  flow->UpdateKillStatus();
  StepSeconds(flow->GameCompleteDelay * 1.5 + 0.1);
  EXPECT_FALSE(Shown(flow->rateUsPanel));
  EXPECT_TRUE(Shown(flow->LevelComplete));
}

TEST_F(MissionFlow, PauseStopsTheCountdownButNotTime) {
  GamePlayHandler& flow = Play(1, 4);
  StepSeconds(1);
  const float left = flow.CurrentTime;
  const double before = engine.time().time;
  flow.Pause();
  StepSeconds(2);
  // The pause leaves the engine's time scale alone: two seconds pass in the engine while
  // CurrentTime keeps its exact value.
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.f);
  EXPECT_NEAR(engine.time().time - before, 2.0, 1e-3);
  EXPECT_FLOAT_EQ(flow.CurrentTime, left);
  EXPECT_TRUE(Shown(flow.PausePanel));
  flow.Resume();
  StepSeconds(1);
  EXPECT_NEAR(flow.CurrentTime, left - 1, 0.05);
  EXPECT_FALSE(Shown(flow.PausePanel));
}

TEST_F(MissionFlow, NextGoesOnToTheNextLevelOrHomeAfterTheLast) {
  // Level 24 is the last one. Next still raises the number to 25, but the main menu is loaded
  // instead of a level.
  GamePlayHandler& flow = Play(1, 24);
  flow.Next();
  EXPECT_EQ(game.currentLevelNumber, 25);
  // The step limit turns a scene change that never finishes into a failed check rather than an
  // endless loop.
  for (int i = 0; i < 600 && engine.activeScene().name() != "MainMenu"; ++i) Step();
  EXPECT_EQ(engine.activeScene().name(), "MainMenu");

  GamePlayHandler& again = Start(1, 5);
  again.Next();
  for (int i = 0; i < 600 && !game.gamePlayHandler(); ++i) Step();
  ASSERT_NE(game.gamePlayHandler(), nullptr);
  EXPECT_EQ(engine.activeScene().name(), "GamePlay");
  EXPECT_EQ(game.currentLevelNumber, 6);
}

} // namespace
