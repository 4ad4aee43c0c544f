// What runs on time: the team-deathmatch respawn, bullet time on the time scale and its sounds,
// and the level fade on real time.
#include "support/PlayerGround.h"

#include "player/TeamDeathmatchRespawn.h"

namespace {

using testing_support::PlayerGround;

// Stands in for the match controller: counts the calls the respawn makes.
struct MatchController : TeamDeathmatchRespawn {
  int popUps = 0, spawns = 0;
  void CallRespawnPopUp() override { ++popUps; }
  void playerSpawnAfterDeath() override { ++spawns; }
};

TEST_F(PlayerGround, TeamDeathmatchDeathRespawnsAfterThreeSeconds) {
  game.TDMMode = true;
  FPSPlayer& p = Load();
  auto* match = Make("Match")->AddComponent<MatchController>();
  int respawns = 0;
  p.OnReSpawn.Add([&respawns] { ++respawns; });
  // Mouse look is switched off on death here, so the enabled check after the respawn proves that
  // the respawn turned it back on.
  p.onDie.Add(p, [&p] { p.MouseLookComponent->SetEnabled(false); }); // as a scene might
  // Slowed before the death, so the check for 1 below shows that dying itself resets the scale.
  engine.time().timeScale = 0.5f;

  p.ApplyDamage(500, nullptr, false);
  EXPECT_FALSE(game.IsPlayerDie) << "team deathmatch never fails the level on a death";
  EXPECT_EQ(respawns, 1);
  EXPECT_EQ(match->popUps, 1);
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(inventory().currentWeapon, 0) << "the hands while down";
  EXPECT_EQ(inventory().prevWepToGrenIndex, 1);

  // The waits of 2.9 s and 0.2 s straddle the three seconds: nothing may happen by 2.9, and all of
  // it by 3.1.
  StepSeconds(2.9);
  EXPECT_EQ(match->spawns, 0);
  EXPECT_EQ(p.hitPoints, 0);
  StepSeconds(0.2);
  EXPECT_EQ(match->spawns, 1);
  EXPECT_EQ(p.hitPoints, p.maximumHitPoints);
  EXPECT_EQ(inventory().currentWeapon, 1) << "the loadout weapon again";
  EXPECT_EQ(p.WeaponBehaviorComponent.Get(), inventory().WeaponAt(1));
  EXPECT_TRUE(p.crosshairUiImage->enabled());
  EXPECT_TRUE(p.MouseLookComponent->enabled());
  EXPECT_TRUE(p.levelLoadFadeObj->activeSelf()) << "the screen fades in on the respawn";
  EXPECT_FALSE(game.IsPlayerDie);
}

class BulletTime : public PlayerGround {
protected:
  float scale() const { return engine.time().timeScale; }
  // Runs frames until bullet time is over and the time scale is back to 1, or `seconds` pass.
  void RunOut(double seconds) {
    // The deadline is in real time because slowed time would stretch it. Both conditions are
    // needed: the flag may clear while the scale is still climbing back to 1.
    for (double end = engine.time().realtimeSinceStartup + seconds;
         engine.time().realtimeSinceStartup < end && (player->bulletTimeActive || scale() != 1);)
      Step();
  }
};

TEST_F(BulletTime, SlowsTheTimeScaleThenBringsItBackWithASoundEachWay) {
  FPSPlayer& p = LoadListening();
  p.enterBulletTimeFx = Tone(0.1f);
  p.exitBulletTimeFx = Tone(0.1f);
  p.ActivateBulletTime(1);
  EXPECT_TRUE(p.bulletTimeActive);
  Step();
  EXPECT_LT(scale(), 1);
  EXPECT_GT(scale(), 0.9f) << "it slows gradually";
  StepSeconds(1);
  EXPECT_EQ(scale(), p.bulletTimeSpeed);
  EXPECT_NEAR(engine.time().fixedDeltaTime, p.initialFixedTime * p.bulletTimeSpeed, 1e-6f)
      << "the physics step follows the time scale";
  EXPECT_NEAR(p.otherfx->pitch, p.bulletTimeSpeed, 1e-6f);
  // Read when part of the one second has already run, so less than 1 is left if the duration
  // counts scaled time.
  const double scaledStart = engine.time().time;
  RunOut(10);
  EXPECT_FALSE(p.bulletTimeActive);
  EXPECT_EQ(scale(), 1);
  EXPECT_EQ(movement().moveSpeedMult, 1);
  // RunOut stops on the frame the scale reaches 1; one more frame lets the physics step follow it.
  Step();
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, p.initialFixedTime);
  EXPECT_LT(engine.time().time - scaledStart, 1) << "the duration is scaled time";
  StepSeconds(0.5);
  EXPECT_EQ(Sounds(Heard()), 2) << "one sound going in, one coming out";
}

TEST_F(BulletTime, ARunningOneIsNotExtended) {
  FPSPlayer& p = Load();
  p.ActivateBulletTime(1);
  StepSeconds(0.3);
  // Comes while the first is still running. Were it to take over, the loop below would run to its
  // cap of 5 and fail the check.
  p.ActivateBulletTime(5);
  const double start = engine.time().time;
  while (p.bulletTimeActive && engine.time().time - start < 5) Step();
  EXPECT_LT(engine.time().time - start, 1) << "it ends when the first one does";
}

TEST_F(BulletTime, LeavesAPausedTimeScaleAlone) {
  FPSPlayer& p = Load();
  p.ActivateBulletTime(1);
  Step();
  engine.time().timeScale = 0;
  StepSeconds(1);
  EXPECT_EQ(scale(), 0);
  engine.time().timeScale = 1;
  // Clearing the flag by hand skips the timed end and leaves just the return to 1, which must land
  // on it exactly, not merely near it.
  p.bulletTimeActive = false;
  engine.time().timeScale = 0.5f;
  StepSeconds(0.5);
  EXPECT_EQ(scale(), 1) << "and back from bullet time it snaps to 1 when near";
}

TEST_F(PlayerGround, TheLevelFadeRunsOnRealTimeEvenWhenTimeStands) {
  FPSPlayer& p = Load();
  engine.time().timeScale = 0; // the first tutorial freezes the level
  p.StartScreenFader();
  EXPECT_TRUE(p.levelLoadFadeObj->activeSelf());
  // The fade must be about halfway after 1.2 s and over after 2.6 s. Run on scaled time, it would
  // not move at all, since the scale is 0.
  StepSeconds(1.2);
  const float alpha = p.levelLoadFadeObj->GetComponent<engine::Image>()->color.a;
  EXPECT_GT(alpha, 0.4f);
  EXPECT_LT(alpha, 0.6f);
  StepSeconds(1.4);
  EXPECT_FALSE(p.levelLoadFadeObj->activeSelf());
}

} // namespace
