#pragma once
// LevelStatistics: the record of one level inside a mode container (its start, enemy count and
// countdown), and the level's checkpoint chain: one checkpoint active at a time, each waiting for
// its wave's kills before the next one comes up; passing the last one wins the level.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <vector>

class LevelStatistics : public engine::Component {
public:
  engine::Ref<engine::SceneObject> StartingPlayerPosition; // the player's start (position and rotation)
  std::vector<int> NumberOfEnemies;                        // kills that end each wave of the chain
  std::vector<engine::Ref<engine::SceneObject>> Checkpoints;
  int NumberOfCheckpoints = 0; // checkpoints to pass to win; at most Checkpoints.size()
  int NumberOfenemies = 0;     // enemies of the level: the HUD total and the kill target
  int CurrentCheckpoint = 0, EnemyKillCountIterator = 0, CurrentEnemyArrayIterator = 0;
  int TimeTarget = 0; // seconds on the level countdown
  engine::Ref<engine::Text> LevelStartingText;

  // Bound to the level's start and to the kill reports of its enemies.
  void StartCheckpoint();
  void UpdateCheckpoint();
  void UpdateKillCount();

  // The win signal has been sent: the chain is over and further kills only count.
  bool chainPassed() const { return chainPassed_; }

private:
  bool chainPassed_ = false;

  void SetCheckpointActive(int index, bool active);
  void SendWinSignal();
};
