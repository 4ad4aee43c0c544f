#include "levelcontrol/LevelStatistics.h"

#include "levelcontrol/GamePlayManager.h"
#include "levelflow/CalculateTime.h"
#include "platform/core/Log.h"

void LevelStatistics::SetCheckpointActive(int index, bool active) {
  if (index < 0 || index >= static_cast<int>(Checkpoints.size())) {
    engine::log::Error("level '{}': no checkpoint {} of {}", object().name(), index, Checkpoints.size());
    return;
  }
  if (Checkpoints[static_cast<size_t>(index)]) Checkpoints[static_cast<size_t>(index)]->SetActive(active);
}

void LevelStatistics::StartCheckpoint() { SetCheckpointActive(CurrentCheckpoint, true); }

void LevelStatistics::UpdateKillCount() {
  EnemyKillCountIterator += 1;
  // A kill after the last wave (a straggler, or past the chain's end) is counted and nothing more.
  if (chainPassed_ || CurrentEnemyArrayIterator >= static_cast<int>(NumberOfEnemies.size())) return;
  if (EnemyKillCountIterator < NumberOfEnemies[static_cast<size_t>(CurrentEnemyArrayIterator)]) return;
  EnemyKillCountIterator = 0;
  CurrentEnemyArrayIterator += 1;
  UpdateCheckpoint();
}

void LevelStatistics::UpdateCheckpoint() {
  if (chainPassed_) return;
  // The last checkpoint stays up: it is where the level ends.
  if (CurrentCheckpoint != static_cast<int>(Checkpoints.size()) - 1) SetCheckpointActive(CurrentCheckpoint, false);
  CurrentCheckpoint += 1;
  if (CurrentCheckpoint < NumberOfCheckpoints)
    SetCheckpointActive(CurrentCheckpoint, true);
  else
    SendWinSignal();
}

void LevelStatistics::SendWinSignal() {
  chainPassed_ = true;
  GamePlayManager* manager = GamePlayManager::instance.Get();
  // A bomb level is won at the bomb: its clock runs on into the defuse.
  if (manager && manager->bombtoEnable) return manager->ShowBomb();
  if (CalculateTime::instance) CalculateTime::instance->starttime = false;
  if (manager) manager->WinLevelPreEffect();
}
