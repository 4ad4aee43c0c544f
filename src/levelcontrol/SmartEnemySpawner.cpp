/*
 * Runs one sequence from the first frame until this spawner's quota is spent or spawning is over
 * for the level. Each round counts living objects by tag and, when too few remain, waits, picks a
 * random offset, drops it onto the ground and spawns there. The count takes in tagged enemies from
 * any source, whereas enemiesCounter holds only what this spawner made.
 */
#include "levelcontrol/SmartEnemySpawner.h"

#include "levelcontrol/EnemyLink.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace {
constexpr float kRayStartHeight = 100;
// The ground: the static world (layer 10) and the props standing on it (layer 0), never an enemy
// or the player in the way.
constexpr uint32_t kGroundLayers = engine::LayerBit(0) | engine::LayerBit(10);
constexpr glm::quat kNoRotation{1, 0, 0, 0};
} // namespace

void SmartEnemySpawner::OnFirstFrame() {
  if (auto* marker = object().GetComponent<engine::MeshRenderer>()) marker->SetEnabled(false);
  StartSequence("Check", Check());
}

int SmartEnemySpawner::livingCount() const {
  std::vector<engine::SceneObject*> tagged;
  engine().FindObjectsWithTag(ObjectToSpawnTag, tagged);
  return static_cast<int>(
      std::ranges::count_if(tagged, [](const engine::SceneObject* o) { return levelcontrol::IsAlive(*o); }));
}

// Any ground collider counts: a level without a terrain still has its floor.
glm::vec3 SmartEnemySpawner::TerrainFloor(glm::vec3 position) const {
  const glm::vec3 from = position + glm::vec3(0, kRayStartHeight, 0);
  engine::RaycastHit hit;
  if (const auto* world = engine().GetSystem<engine::PhysicsWorld>();
      world &&
      world->Raycast(from, {0, -1, 0}, hit, engine::kInfiniteDistance, kGroundLayers, engine::QueryTriggers::Ignore))
    return {position.x, hit.point.y, position.z};
  return position;
}

engine::Sequence SmartEnemySpawner::Check() {
  while (enemiesCounter < MaxenemiesToSpawn) {
    if (livingCount() < enemyInWave) {
      co_await engine::Wait(timeSpawn);
      while (levelcontrol::SpawningHeld(engine())) co_await engine::NextFrame();
      // Asked after both waits, since the level's result may be decided during them; returning
      // ends the sequence for good.
      if (levelcontrol::SpawningOver()) co_return;
      const glm::vec3 own = transform().position();
      // The upper end is exclusive: a radiun of 3 gives whole offsets from -3 to 2.
      const float rx = static_cast<float>(engine().random().Range(-radiun, radiun));
      const float rz = static_cast<float>(engine().random().Range(-radiun, radiun));
      engine().Spawn(ObjectToSpawn, TerrainFloor(own + glm::vec3(rx, 0, rz)), kNoRotation);
      enemiesCounter += 1;
    }
    // Reached on rounds without a spawn too, so the loop yields even while enough enemies live.
    // With the defaults, two spawns are at least 2 + 3 = 5 seconds apart.
    co_await engine::Wait(KeepEyeTime);
  }
}
