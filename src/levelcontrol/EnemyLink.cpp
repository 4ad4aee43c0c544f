#include "levelcontrol/EnemyLink.h"

#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "levelcontrol/GamePlayManager.h"
#include "platform/core/Engine.h"
#include "state/GameManager.h"

namespace levelcontrol {

bool IsAlive(const engine::SceneObject& enemy) {
  if (enemy.isDestroyed() || !enemy.activeInHierarchy()) return false;
  const auto* body = enemy.GetComponent<enemies::CharacterDamage>();
  return !body || !body->isDead();
}

// The enemy woke at its spawn and drew its own orders; these replace them, and its spawn step
// starts again with them.
void Configure(engine::SceneObject& enemy, const EnemyValues& values) {
  auto* ai = enemy.GetComponent<enemies::AI>();
  if (!ai) return;
  ai->orders = enemies::AI::Orders{values.waypointGroup, values.firstWaypoint, values.huntPlayer};
  ai->ApplyOrders();
  ai->spawned = true;
  if (!values.waypointGroup) ai->standWatch = true;
  ai->StopSequence("SpawnNPC");
  ai->StartSequence("SpawnNPC", ai->SpawnNPC());
}

bool SpawningHeld(const engine::Engine& engine) {
  return GameManager::Instance().GameStoped || engine.time().timeScale <= 0;
}

bool SpawningOver() { return GamePlayManager::instance && GamePlayManager::instance->levelOver(); }

} // namespace levelcontrol
