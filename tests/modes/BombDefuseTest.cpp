// Bomb defuse: the bomb's trigger and its button, the defuse countdown, the fuse on the bomb and
// its blast, and the hold-to-act bar — run as the game runs them.
#include "ModesFixture.h"

#include "behaviours/AutoTimerHandler.h"
#include "content/BombSite.h"
#include "modes/BombFuse.h"
#include "modes/BombHandler.h"
#include "modes/TimerUI_Bomb.h"
#include "platform/kit/Explosion.h"

namespace {

using testing_support::ModesScene;

constexpr glm::vec4 kRed{1, 0, 0, 1};

class Bomb : public ModesScene {
protected:
  content::BombSite site;
  glm::vec3 away{0};

  // A bomb level under way with its bomb out, a few metres from the player.
  GamePlayHandler& StartWithBomb() {
    GamePlayHandler& flow = Play(3, 1, 4);
    away = playerAt();
    engine::SceneObject* bomb = Make("Bomb");
    bomb->transform.SetPosition(away + glm::vec3(0, 0, 6));
    bomb->SetActive(false);
    site = content::InstallBombDefuse(engine.activeScene(), *bomb, player());
    bomb->SetActive(true); // as the placement shows it after the last kill
    Step();
    return flow;
  }
  glm::vec3 atBomb() const { return site.bomb->transform.position() + glm::vec3(0.6f, 0, 0); }
  bool ButtonShown() { return player().bomDiffueseBtn && player().bomDiffueseBtn->object().activeSelf(); }
  AutoTimerHandler& fuse() { return *site.fuse->fuse; }
};

TEST_F(Bomb, WalkingToTheBombBringsUpTheButtonAndCountdownAndLeavingTakesThemAway) {
  StartWithBomb();
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(Shown(player().bomDiffueseTimerPopUP));
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    Teleport(atBomb());
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(Shown(player().bomDiffueseTimerPopUP));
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
  EXPECT_EQ(countdown.timertxt->text, "00 : 09");
  EXPECT_EQ(countdown.timertxt->color, kRed) << "ten seconds are red from the start";
  StepSeconds(4);
  Teleport(away);
  const float left = countdown.myTime;
  StepSeconds(3);
  EXPECT_EQ(countdown.myTime, left) << "it stands still while the player is away";
  Teleport(atBomb());
  StepSeconds(left + 0.1);
  EXPECT_EQ(countdown.timertxt->text, "00 : 00");
  EXPECT_EQ(engine::AudioListener::volume(), 0.f);
  EXPECT_TRUE(game.IsPlayerDie);
  EXPECT_TRUE(Shown(flow.preTimeOverInfo)) << "the mission flow's failure";
}

TEST_F(Bomb, FuseHoldsWhilePausedAndBlowsAtTheBombWhereverThePlayerIs) {
  GamePlayHandler& flow = StartWithBomb();
  int blasts = 0, goneOff = 0;
  glm::vec3 blastAt{0};
  engine::ExplosionShake().Add(*site.fuse, [&](const glm::vec3& at, float) {
    ++blasts;
    blastAt = at;
  });
  site.fuse->onGoOff.Add([&] { ++goneOff; });
  EXPECT_EQ(fuse().maxTime, content::kBombFuseSeconds);
  StepSeconds(2);
  const float running = fuse().currentTime;
  EXPECT_LT(running, content::kBombFuseSeconds - 1.9f);
  flow.Pause();
  StepSeconds(3);
  EXPECT_EQ(fuse().currentTime, running) << "the fuse holds while paused";
  flow.Resume();
  fuse().currentTime = 0.05f;
  StepSeconds(0.5);
  EXPECT_EQ(goneOff, 1);
  EXPECT_EQ(blasts, 1);
  EXPECT_EQ(blastAt, site.bomb->transform.position());
  EXPECT_EQ(player().blastPosForBombLevel.Get(), site.bomb) << "the player was away; the bomb still is the blast";
  StepSeconds(1);
  EXPECT_EQ(goneOff, 1) << "once";
}

TEST_F(Bomb, DefuseButtonStopsTheFuseForGood) {
  StartWithBomb();
  int goneOff = 0;
  site.fuse->onGoOff.Add([&] { ++goneOff; });
  Teleport(atBomb());
  site.defuseButton->onClick.Fire();
  const float left = fuse().currentTime;
  fuse().currentTime = 0.05f;
  StepSeconds(1);
  EXPECT_EQ(goneOff, 0);
  EXPECT_TRUE(site.fuse->isDefused());
  EXPECT_GT(left, 0);
}

TEST_F(Bomb, FuseTimeStandsOverTheBombOnScreen) {
  StartWithBomb();
  Step();
  engine::Text* label = site.fuse->label.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->object().activeInHierarchy());
  EXPECT_EQ(label->text.substr(0, 2), "00") << label->text;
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
  for (const Case c : {Case{true, 5, 10, 0.5f, false}, Case{false, 5, 10, 1.f, true}, Case{true, 2, 2, 1.f, true}}) {
    SCOPED_TRACE(testing::Message() << (c.planting ? "plant " : "defuse ") << c.plantTime << "/" << c.defuseTime);
    engine::SceneObject* panel = Make("BombPanel");
    auto* handler = Make("Handler")->AddComponent<BombHandler>();
    handler->bombPanel = panel;
    handler->plantingText = panel->CreateChild("Planting");
    handler->diffusingText = panel->CreateChild("Diffusing");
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
    StepSeconds((c.planting ? c.plantTime : c.defuseTime) + 0.05);
    EXPECT_NEAR(handler->bombSlider->fillAmount, c.barAtEnd, 0.02f);
    EXPECT_EQ(planted, c.planting ? 1 : 0);
    EXPECT_EQ(defused, c.planting ? 0 : 1);
    EXPECT_FALSE(Shown(handler->bombPanel));
    // The held time is never reset: the other action starts from it.
    handler->BombButtonCall(!c.planting);
    Step();
    EXPECT_EQ(planted + defused, c.secondAtOnce ? 2 : 1);
    engine.Destroy(&handler->object());
    engine.Destroy(panel);
    Step();
  }
}

} // namespace
