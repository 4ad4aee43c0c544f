// The checkpoint chain as a level runs it: each checkpoint brings its enemies when it comes up, the
// wave's kills bring up the next one, and the last one wins the level, once.
#include "CheckpointFixture.h"

#include "levelflow/CalculateTime.h"
#include "platform/audio/AudioListener.h"
#include "player/FPSPlayer.h"

namespace {

using testing_support::CheckpointGame;
using testing_support::StandInEnemy;

int KindOf(const engine::Ref<engine::SceneObject>& enemy) { return enemy->GetComponent<StandInEnemy>()->kind; }

TEST_F(CheckpointGame, KillsAdvanceTheChainAndEachCheckpointSpawnsItsWave) {
  GamePlayManager& manager = Start(1, 2);
  LevelStatistics& level = *manager.LevelMg;
  // Only one of the three is out after 0.6 s, and all of them after 1.6 s, so the wave arrives one
  // by one.
  StepSeconds(0.6);
  EXPECT_EQ(spawned.size(), 1u) << "the first spawn waits its half second";
  StepSeconds(1);
  ASSERT_EQ(spawned.size(), 3u);
  for (const auto& e : spawned) EXPECT_EQ(KindOf(e), 0) << "pistol enemies";
  EXPECT_EQ(spawned[0]->transform.position(), glm::vec3(2, 0, 12)) << "at the spawn's own place";

  KillLiving(2);
  EXPECT_EQ(level.CurrentCheckpoint, 0);
  // The label counts kills, with a leading space as part of its text; two of the three are not
  // enough to move the chain on.
  EXPECT_EQ(TextOf(manager.Enemycounter), " 2");
  KillLiving(1);
  EXPECT_EQ(level.CurrentCheckpoint, 1) << "the third kill ends the first wave";
  EXPECT_FALSE(Shown(level.Checkpoints[0]));
  EXPECT_TRUE(Shown(level.Checkpoints[1]));
  StepSeconds(0.7);
  // The list keeps the dead of the first wave, so the total is 3 + 2 and the new enemies sit at
  // indexes 3 and 4.
  ASSERT_EQ(spawned.size(), 5u) << "the second checkpoint brings its two";
  EXPECT_EQ(KindOf(spawned[3]), 1) << "the shotgun enemy";
  EXPECT_NE(KindOf(spawned[4]), 2) << "a random spawn is never the bomber";

  // Read before the winning kills, so the reward shows as a difference whatever the player started
  // with.
  const int coins = game.GetCoins();
  KillLiving(2);
  EXPECT_TRUE(level.chainPassed());
  EXPECT_TRUE(Shown(level.Checkpoints[1])) << "the last checkpoint stays up";
  EXPECT_FALSE(CalculateTime::instance->starttime) << "the clock stops at the win";
  EXPECT_TRUE(Shown(dialogs().WinPreDialouge));
  EXPECT_FALSE(Shown(manager.FPSController[0])) << "the controls go";
  // The two waits bracket the 3 s delay: nothing at 2.9 s, the dialog at 3.1 s.
  StepSeconds(2.9);
  EXPECT_FALSE(Shown(dialogs().WinDialouge));
  StepSeconds(0.2);
  ASSERT_TRUE(Shown(dialogs().WinDialouge)) << "the win dialog 3 s later";
  EXPECT_EQ(game.GetCoins(), coins + 200);
  EXPECT_EQ(TextOf(manager.levelcompletescore), std::to_string(coins + 200));
  EXPECT_EQ(TextOf(manager.levelcompletekill), "5");
  EXPECT_EQ(game.GetCurrentChapterLevelUnlock(), 2) << "the next level opens";

  KillLiving(1); // nobody left; and a straggler's report past the chain only counts
  level.UpdateKillCount();
  // Longer than the 3 s win delay, so a second win set off by the late report would have paid out
  // by now.
  StepSeconds(4);
  EXPECT_EQ(game.GetCoins(), coins + 200) << "one reward";
}

TEST_F(CheckpointGame, HeadShotsOfTheRunShowInTheWinDialog) {
  GamePlayManager& manager = Start(1, 1);
  StepSeconds(2);
  game.headShot += 2; // two of the kills were head shots
  KillLiving(3);
  StepSeconds(1);
  KillLiving(2);
  StepSeconds(3.1);
  ASSERT_TRUE(Shown(dialogs().WinDialouge));
  EXPECT_EQ(TextOf(manager.levelcompleteheadshot), "2");
}

TEST_F(CheckpointGame, KillCounterWinPathShowsTheBannerThenTheDialog) {
  GamePlayManager& manager = Start(2, 1);
  const int coins = game.GetCoins();
  // Reports the kills straight to the manager with no enemy dying, so the win comes from the
  // counter and not from the checkpoint chain.
  for (int i = 0; i < manager.LevelMg->NumberOfenemies; ++i) manager.AddEnemy();
  // Time since the last kill at each check: 0.9 s no banner, 1.1 s banner, 2.6 s banner gone, 6.3
  // s no dialog yet, 6.5 s dialog.
  StepSeconds(0.9);
  EXPECT_FALSE(Shown(dialogs()._winnerwinner));
  StepSeconds(0.2);
  EXPECT_TRUE(Shown(dialogs()._winnerwinner)) << "the banner a second after the last kill";
  EXPECT_EQ(engine::AudioListener::volume(), 0);
  StepSeconds(1.5);
  EXPECT_FALSE(Shown(dialogs()._winnerwinner));
  StepSeconds(3.7);
  EXPECT_FALSE(Shown(dialogs().WinDialouge));
  StepSeconds(0.2);
  EXPECT_TRUE(Shown(dialogs().WinDialouge)) << "the dialog 6.5 s after the kill";
  EXPECT_EQ(game.GetCoins(), coins + 200);
}

TEST_F(CheckpointGame, OneResultPerRun) {
  struct Case {
    const char* name;
    bool dieFirst;
  };
  for (const Case c : {Case{"death, then the last kill", true}, Case{"last kill, then death", false}}) {
    SCOPED_TRACE(c.name);
    GamePlayManager& manager = Start(1, 1);
    StepSeconds(2);
    const int coins = game.GetCoins();
    // Both cases make the same five kills; only the place of the death differs, and whichever
    // result comes first must hold.
    if (c.dieFirst) manager.playerdead();
    KillLiving(3);
    StepSeconds(1);
    KillLiving(2);
    if (!c.dieFirst) manager.playerdead();
    // Long enough for the lose dialog at about 1.5 s and the win dialog at 3 s, so a wrong second
    // result would be seen.
    StepSeconds(5);
    EXPECT_EQ(Shown(dialogs().LoseDialouge), c.dieFirst);
    EXPECT_EQ(Shown(dialogs().WinDialouge), !c.dieFirst);
    EXPECT_EQ(game.GetCoins(), coins + (c.dieFirst ? 0 : 200));
    // The lose dialog leaves time frozen at 0, which would hold up the delays of the next case.
    engine.time().timeScale = 1;
  }
}

TEST_F(CheckpointGame, DeathOpensTheLoseDialogAndFreezesTime) {
  GamePlayManager& manager = Start(1, 1);
  // Kills through the player's own damage path, where the test above calls playerdead() directly.
  manager.Player->GetComponent<FPSPlayer>()->ApplyDamage(500, nullptr, false);
  StepSeconds(1.4);
  EXPECT_FALSE(Shown(dialogs().LoseDialouge));
  StepSeconds(0.2);
  EXPECT_TRUE(Shown(dialogs().LoseDialouge));
  EXPECT_EQ(engine.time().timeScale, 0);
  EXPECT_FALSE(Shown(manager.FPSController[0]));
  EXPECT_FALSE(Shown(manager.crosshair));
  // Counted at the loss and not compared with a fixed number, since part of the first wave may
  // have arrived before the freeze.
  const size_t before = spawned.size();
  StepSeconds(3);
  EXPECT_EQ(spawned.size(), before) << "no spawning after the loss";
}

} // namespace
