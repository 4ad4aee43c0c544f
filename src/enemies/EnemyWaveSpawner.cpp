/*
 * Keeps a spawner's list of its enemies free of duplicates and of destroyed entries.
 */
#include "enemies/EnemyWaveSpawner.h"

#include "enemies/AI.h"

#include <algorithm>

namespace enemies {

void EnemyWaveSpawner::Adopt(AI& npc) {
  npc.spawned = true;
  npc.NPCSpawnerComponent = this;
  if (std::ranges::find(live_, &npc) == live_.end()) live_.emplace_back(&npc);
}

void EnemyWaveSpawner::UnregisterSpawnedNPC(AI& npc) {
  // Destroyed enemies leave empty entries, which go out in the same pass; liveCount skips any that
  // remain.
  std::erase_if(live_, [&](const engine::Ref<AI>& n) { return !n || n == &npc; });
}

int EnemyWaveSpawner::liveCount() const {
  return static_cast<int>(std::ranges::count_if(live_, [](const engine::Ref<AI>& n) { return static_cast<bool>(n); }));
}

} // namespace enemies
