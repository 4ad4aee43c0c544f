// A bomb level of the checkpoint game: the end of the chain brings out the bomb and the radio's
// call; at the bomb the defuse button and its countdown come up; the defuse bar's end wins, the
// countdown or the fuse running out loses, and one result stands.
#include "CheckpointFixture.h"

#include "levelflow/AutoEnableRandomeObject.h"
#include "modes/BombFuse.h"
#include "modes/BombHandler.h"
#include "modes/TimerUI_Bomb.h"
#include "platform/physics/BoxCollider.h"
#include "player/FPSPlayer.h"

namespace {

using testing_support::CheckpointGame;

class BombLevel : public CheckpointGame {
protected:
  GamePlayManager& manager = StartOnGround();
  FPSPlayer& player = *manager.Player->GetComponent<FPSPlayer>();

  static GamePlayManager& level() { return *GamePlayManager::instance; }

  // The bomb level with ground under the player.
  GamePlayManager& StartOnGround() {
    GamePlayManager& m = Start(3, 1);
    engine::SceneObject* ground = m.object().scene().CreateObject("Ground");
    ground->transform.SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    return m;
  }

  // Every enemy of the chain down: the bomb is out.
  void PassTheChain() {
    StepSeconds(1.6);
    KillLiving(3);
    StepSeconds(0.7);
    KillLiving(2);
  }
  void WalkTo(glm::vec3 at) {
    level().Player->transform.SetPosition(at);
    StepSeconds(0.2);
  }
  bool DefuseShown() const { return Shown(&player.bomDiffueseBtn->object()) || Shown(player.bomDiffueseTimerPopUP); }
};

TEST_F(BombLevel, TheChainsEndBringsOutTheBombAndTheRadiosCall) {
  ASSERT_TRUE(manager.bombtoEnable);
  EXPECT_FALSE(Shown(manager.bombtoEnable)) << "hidden while enemies stand";
  PassTheChain();
  EXPECT_TRUE(manager.LevelMg->chainPassed());
  EXPECT_TRUE(Shown(manager.bombtoEnable));
  EXPECT_TRUE(Shown(dialogs().Bombdefusealertsound)) << "the alarm sounds";
  EXPECT_FALSE(Shown(dialogs().WinPreDialouge)) << "no win at the chain's end";
  EXPECT_FALSE(manager.levelOver());
  StepSeconds(1.1);
  EXPECT_TRUE(Shown(manager.roggerAlertPopUp->bombDiffuseAlertText)) << "the defuse call";

  WalkTo(kBombAt);
  EXPECT_TRUE(Shown(&player.bomDiffueseBtn->object()));
  EXPECT_TRUE(Shown(player.bomDiffueseTimerPopUP));
  WalkTo(kBombAt + glm::vec3(10, 0, 0));
  EXPECT_FALSE(DefuseShown()) << "walking away takes the button and the countdown";
}

TEST_F(BombLevel, DefusingInTimeWinsOnce) {
  PassTheChain();
  WalkTo(kBombAt);
  const int coins = game.GetCoins();
  Tap(player.bomDiffueseBtn.Get());
  EXPECT_FALSE(Shown(manager.FPSController[0])) << "the player stays at the bomb";
  StepSeconds(4.8);
  EXPECT_FALSE(manager.levelOver()) << "the bar takes its five seconds";
  StepSeconds(0.3);
  EXPECT_EQ(manager.result(), GamePlayManager::Result::Won);
  EXPECT_TRUE(manager.bombFuse->isDefused());
  EXPECT_FALSE(manager.BombTimer->enabled()) << "a defused bomb's countdown stops";
  EXPECT_FALSE(DefuseShown());
  EXPECT_TRUE(Shown(manager._bombDefuseModel));
  EXPECT_FALSE(Shown(dialogs().Bombdefusealertsound)) << "the alarm stops";
  StepSeconds(5.1);
  EXPECT_TRUE(Shown(manager._bombDefuseSuccessIMG));
  StepSeconds(2.1);
  ASSERT_TRUE(Shown(dialogs().WinDialouge));
  EXPECT_FALSE(Shown(manager._bombDefuseSuccessIMG)) << "nothing shows under the dialog";
  EXPECT_EQ(game.GetCoins(), coins + 200);
  StepSeconds(70);
  EXPECT_FALSE(Shown(dialogs().LoseDialouge)) << "the fuse never blows a defused bomb";
}

// How the player fails at the bomb, and what he sees: the lose dialog alone, the bomb's pop-up gone.
TEST_F(BombLevel, TheBombsClocksRunningOutLose) {
  struct Case {
    const char* what;
    float pressWithLeft; // seconds left on the defuse countdown when DEFUSE is pressed; < 0: never
    bool atTheBomb;
    bool blast;
  };
  for (const Case c : {Case{"waits at the bomb", -1, true, false}, Case{"presses too late", 3, true, false},
                       Case{"stays away", -1, false, true}}) {
    SCOPED_TRACE(c.what);
    GamePlayManager& m = StartOnGround();
    FPSPlayer& p = *m.Player->GetComponent<FPSPlayer>();
    PassTheChain();
    if (c.atTheBomb) WalkTo(kBombAt);
    if (c.pressWithLeft > 0) {
      StepSeconds(9.8 - c.pressWithLeft);
      Tap(p.bomDiffueseBtn.Get());
    }
    StepSeconds(c.blast ? 61 : 11);
    EXPECT_EQ(m.result(), GamePlayManager::Result::Lost);
    StepSeconds(1.6);
    EXPECT_TRUE(Shown(dialogs().LoseDialouge));
    EXPECT_FALSE(Shown(dialogs().WinDialouge));
    EXPECT_EQ(m.bombFuse->hasGoneOff(), c.blast);
    EXPECT_EQ(Shown(m.bombtoEnable), !c.blast) << "the blast takes the bomb";
    EXPECT_FALSE(Shown(&p.bomDiffueseBtn->object()) || Shown(p.bomDiffueseTimerPopUP))
        << "nothing of the bomb under the dialog";
  }
}

} // namespace
