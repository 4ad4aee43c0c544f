#pragma once
// EnemyWaveSpawner: the kit's record of the enemies a spawner made. A spawner hands each enemy it
// makes to Adopt, which marks it as spawned and names the spawner on it; a dying enemy takes itself
// off through UnregisterSpawnedNPC, so the spawner's live list holds only the living.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

namespace enemies {

class AI;

class EnemyWaveSpawner : public engine::Component {
public:
  // Marks `npc` as made by this spawner and lists it.
  void Adopt(AI& npc);
  // Takes a dead enemy off the live list.
  void UnregisterSpawnedNPC(AI& npc);
  int liveCount() const;
  const std::vector<engine::Ref<AI>>& live() const { return live_; }

private:
  std::vector<engine::Ref<AI>> live_;
};

} // namespace enemies
