#pragma once
// Placing enemies: one call builds an enemy of a kind of the enemy table (assets/enemies.json) at
// a point with a yaw, optionally on a waypoint path, charging the player, or on a side of its own.
// The scene needs the enemy templates (content::RegisterEnemyTemplates) and an "NPC Manager" with
// the EnemyRoster (AddEnemyRoster), which counts the living and tells of every kill:
//
//   enemies::AddEnemyRoster(scene);
//   engine::SceneObject* e = enemies::SpawnEnemy(scene, "pistol", {4, 0, 10}, 180);
//   enemies::SpawnEnemy(scene, "shotgun", at, 90, {.path = route, .firstWaypoint = 2});
//   roster->onEnemyKilled.Add(flow, [](enemies::AI&) { ... });
//
// In a scene that is being built the enemy wakes up when the scene takes over; in the running
// scene it wakes up at once. Either way the orders given here win over the enemy's own start.

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class WaypointPath;
}

namespace enemies {

class EnemyRoster;

struct EnemyPlacement {
  engine::WaypointPath* path = nullptr; // patrol it (from firstWaypoint, one-based) instead of standing watch
  int firstWaypoint = 1;
  bool huntPlayer = false;                   // charge the player from the start
  std::optional<int> faction = std::nullopt; // a side other than the kind's (1 the player's, 2 and 3 hostile)
  engine::Transform* parent = nullptr;       // placed under this (a level container), else a root
};

// The template an enemy kind is built from ("Enemy/pistol"): spawners spawn it by this name.
std::string EnemyTemplateName(std::string_view kind);

// Builds one enemy of `kind` in `scene` standing at `position`, turned `yawDegrees` about the up axis
// (0 faces +Z). Returns its root object (with AI, CharacterDamage and NPCAttack), or null with a log
// line when the kind has no template.
engine::SceneObject* SpawnEnemy(engine::Scene& scene, std::string_view kind, const glm::vec3& position,
                                float yawDegrees, const EnemyPlacement& placement = {});

// Adds the scene object "NPC Manager" with the roster (once; a second call returns the first).
EnemyRoster& AddEnemyRoster(engine::Scene& scene);

} // namespace enemies
