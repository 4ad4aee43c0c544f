#include "levelcontrol/EnemyLink.h"

#include "levelcontrol/GamePlayManager.h"
#include "platform/core/Engine.h"
#include "state/GameManager.h"

namespace levelcontrol {

bool IsAlive(const engine::SceneObject& enemy) { return !enemy.isDestroyed() && enemy.activeInHierarchy(); }

void Configure(engine::SceneObject&, const EnemyValues&) {}

bool SpawningHeld(const engine::Engine& engine) {
  return GameManager::Instance().GameStoped || engine.time().timeScale <= 0;
}

bool SpawningOver() { return GamePlayManager::instance && GamePlayManager::instance->levelOver(); }

} // namespace levelcontrol
