/*
 * Waits out a delay and any hold, then spawns one enemy at this object's place unless the level is
 * already decided. Activation starts the wait, or the first frame for a kill-base enabler, and the
 * template is chosen only when the wait is over.
 */
#include "levelcontrol/EnemyInstantiatePosition.h"

#include "levelcontrol/EnemyLink.h"
#include "levelcontrol/GamePlayManager.h"
#include "platform/core/Engine.h"

void EnemyInstantiatePosition::OnCreate() { GM = engine().FindObjectOfType<GamePlayManager>(true); }

void EnemyInstantiatePosition::OnActivate() {
  if (!isKillBaseEnabler) StartSequence("Spawn", SpawnAfterDelay());
}

void EnemyInstantiatePosition::OnFirstFrame() {
  if (!isKillBaseEnabler || isOnce) return;
  isOnce = true;
  StartSequence("Spawn", SpawnAfterDelay());
}

// isRandom wins over the single-kind flags; with no flag set, or no controller found,
// enemyTemplate stays as it was.
void EnemyInstantiatePosition::ChooseTemplate() {
  if (!GM) return;
  if (isRandom)
    enemyTemplate = GM->GetEnemyWithID(engine().random().Range(kPistol, kShotgun + 1));
  else if (isPistol)
    enemyTemplate = GM->GetEnemyWithID(kPistol);
  else if (isShotgun)
    enemyTemplate = GM->GetEnemyWithID(kShotgun);
  else if (isBomb)
    enemyTemplate = GM->GetEnemyWithID(kBomb);
}

engine::Sequence EnemyInstantiatePosition::SpawnAfterDelay() {
  co_await engine::Wait(spawnTime);
  while (levelcontrol::SpawningHeld(engine())) co_await engine::NextFrame();
  if (levelcontrol::SpawningOver()) co_return;
  ChooseTemplate();
  engine().Spawn(enemyTemplate, transform().position(), transform().rotation());
}
