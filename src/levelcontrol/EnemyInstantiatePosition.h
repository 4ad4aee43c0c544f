#pragma once
// EnemyInstantiatePosition: spawns one enemy of a chosen kind at its own place and heading, a
// delay after each activation (or once, on its first frame, as a kill-base enabler).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class GamePlayManager;

class EnemyInstantiatePosition : public engine::Component {
public:
  // The kinds the level controller's enemy list holds.
  enum Kind { kPistol = 0, kShotgun = 1, kBomb = 2 };

  engine::Template enemyTemplate; // the enemy when no kind flag is set
  bool isKillBaseEnabler = false; // spawn once, on the first frame, instead of on every activation
  float spawnTime = 0;
  bool isPistol = false, isShotgun = false, isBomb = false; // tested in this order
  bool isRandom = false;                                    // a pistol or shotgun enemy
  engine::Ref<GamePlayManager> GM;
  bool isOnce = false;

  void OnCreate() override;
  void OnActivate() override;
  void OnFirstFrame() override;

private:
  engine::Sequence SpawnAfterDelay();
  void ChooseTemplate();
};
