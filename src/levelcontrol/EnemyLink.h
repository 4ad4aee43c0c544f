#pragma once
// What the level controller's spawners ask of the enemies they make: whether one still lives, how
// a point spawner hands it its orders, and when spawning must hold or end.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/kit/WaypointPath.h"

namespace engine {
class Engine;
}

// How an enemy spawned at one point of a point spawner behaves.
struct EnemyValues {
  engine::Ref<engine::WaypointPath> waypointGroup; // none: it stands watch at its point
  int firstWaypoint = 1;                           // one-based
  bool huntPlayer = false;
};

namespace levelcontrol {

// Alive: not destroyed, active, and not a corpse.
bool IsAlive(const engine::SceneObject& enemy);
// Hands a point spawner's orders to a freshly spawned enemy and starts its spawn step; they win
// over what the enemy's own activation chose.
void Configure(engine::SceneObject& enemy, const EnemyValues& values);
// Spawning holds while the game is stopped or time is frozen (pause, the lose dialog).
bool SpawningHeld(const engine::Engine& engine);
// Spawning ends for good once the level's result is decided.
bool SpawningOver();

} // namespace levelcontrol
