/*
 * Looks up afresh, on each call, the object the running level's checkpoint chain stands at, and
 * answers null unless that object is active in the scene.
 */
#include "bot/CheckpointErrand.h"

#include "levelcontrol/GamePlayManager.h"
#include "levelcontrol/LevelStatistics.h"

namespace bot {

const engine::SceneObject* ActiveCheckpoint() {
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  const LevelStatistics* level = manager ? manager->LevelMg.Get() : nullptr;
  if (!level || level->chainPassed()) return nullptr;
  // A negative index becomes a huge size_t here, so the single bound check below turns it away as
  // well.
  const auto index = static_cast<size_t>(level->CurrentCheckpoint);
  if (index >= level->Checkpoints.size()) return nullptr;
  const engine::SceneObject* flag = level->Checkpoints[index].Get();
  return flag && flag->activeInHierarchy() ? flag : nullptr;
}

} // namespace bot
