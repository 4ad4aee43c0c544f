#pragma once
// GamePlayHandlerTMD: the controller of a team-deathmatch match. It places the player at a random
// spawn point, switches the match objects on and the others off, runs the match clock while the
// game is not stopped, counts the deaths of each team, brings the player back after a death behind
// the respawn notice, and at time-up shows the result once: the side that killed more wins. Outside
// a match it removes the match objects and itself. Reached through GamePlayHandlerTMD::instance.

#include "modes/ModeClock.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Text.h"
#include "player/TeamDeathmatchRespawn.h"

#include <vector>

class GamePlayHandlerTMD : public TeamDeathmatchRespawn {
public:
  static engine::Ref<GamePlayHandlerTMD> instance; // the last one created

  engine::Template TDMmodeEnv; // the match environment (none: the scene has it already)
  engine::Ref<engine::SceneObject> TDMmodeEnvPos;
  engine::Ref<engine::SceneObject> Player;                          // its parent is the player rig
  std::vector<engine::Ref<engine::SceneObject>> PlayerTransformTDM; // player spawn points
  std::vector<engine::Ref<engine::SceneObject>> ObjectToEnableTMD, ObjectToDisableTMD;
  engine::Ref<engine::SceneObject> reSpawningPopUpTMD; // carries AutoCountDownTime
  float tDMTime = 0;                                   // seconds of match left
  engine::Ref<engine::Text> timertxt;
  engine::Ref<engine::Text> TDMEnemyDeathText, TDMFriendDeathText;
  engine::Ref<engine::SceneObject> levelCompleteTDM;
  engine::Ref<engine::SceneObject> levelCompleteTDMDraw, levelCompleteTDMWin, levelCompleteTDMLose;
  engine::Ref<engine::Text> levelCompleteTDMEnemyText, levelCompleteTDMFriendText;
  int TDMEnemyDeathCount = 0; // enemies killed: the player's team scores
  int TDMFriendDeathCount = 0;
  bool isCalled = false; // the match has ended

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Reported by the fighters' damage when one of them dies.
  void TDMEnemyDeath();
  void TDMFriendDeath();
  // The player's respawn: the notice at the death, the spawn point when the wait is over.
  void CallRespawnPopUp() override;
  void playerSpawnAfterDeath() override;

  void playerSpawnOnStart();
  void UpdateTDMScore(bool EnemyDeath);
  void CallForEmpireFingureRaise();

private:
  const engine::Ref<engine::SceneObject>* RandomSpawnPoint();
  void RemoveMatch();

  modes::ModeClock clock_;
};
