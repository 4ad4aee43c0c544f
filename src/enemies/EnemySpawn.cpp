/*
 * Builds an enemy from its kind's template, places it and hands the side and orders of the
 * placement to its AI. The active scene spawns the enemy ready placed, while a scene under
 * construction builds it first and then sets pose and parent. The AI fields are written last,
 * because they need the finished object.
 */
#include "enemies/EnemySpawn.h"

#include "enemies/AI.h"
#include "enemies/EnemyRoster.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/WaypointPath.h"

#include <glm/gtc/quaternion.hpp>

namespace enemies {

std::string EnemyTemplateName(std::string_view kind) { return "Enemy/" + std::string(kind); }

engine::SceneObject* SpawnEnemy(engine::Scene& scene, std::string_view kind, const glm::vec3& position,
                                float yawDegrees, const EnemyPlacement& placement) {
  engine::Engine& engine = scene.engine();
  const engine::Template& t = engine.templates().Find(EnemyTemplateName(kind));
  if (!t) {
    engine::log::Error("enemies: no template for the kind \"{}\" (the enemy table has no such kind, or the scene "
                       "registered no enemy templates)",
                       kind);
    return nullptr;
  }
  const glm::quat rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  // The running scene wakes the enemy at once; a scene being built wakes it when it takes over.
  const bool running = &scene == &engine.activeScene();
  engine::SceneObject* root = nullptr;
  if (running) {
    root = engine.Spawn(t, position, rotation, placement.parent);
  } else if ((root = t.build(scene))) {
    root->transform.SetPositionAndRotation(position, rotation);
    if (placement.parent) root->transform.SetParent(placement.parent, true);
  }
  AI* ai = root ? root->GetComponent<AI>() : nullptr;
  // A root without an AI is still returned, but its side and orders are dropped; a failed build
  // returns null here.
  if (!ai) return root;
  if (placement.faction) ai->factionNum = *placement.faction;
  if (placement.path || placement.huntPlayer) {
    ai->orders = AI::Orders{placement.path, placement.firstWaypoint, placement.huntPlayer};
    if (running) ai->ApplyOrders(); // it woke before the orders came
  }
  return root;
}

EnemyRoster& AddEnemyRoster(engine::Scene& scene) {
  // A root of the right name that lacks the component is passed over, and a new object is then
  // created.
  for (const auto& root : scene.roots())
    if (root->name() == EnemyRoster::kObjectName)
      if (auto* roster = root->GetComponent<EnemyRoster>()) return *roster;
  return *scene.CreateObject(std::string(EnemyRoster::kObjectName))->AddComponent<EnemyRoster>();
}

} // namespace enemies
