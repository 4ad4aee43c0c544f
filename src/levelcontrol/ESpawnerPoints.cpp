/*
 * Spawns enemies in waves through one of two coroutines, which positionBasedInst picks on the
 * first frame. Both pass a gate before each wave, then wait out the delay and any hold before each
 * spawn, and give up once the level is decided. Spawned enemies are kept in spawnedEnemies, which
 * the gate checks for survivors. Only the point-driven form counts its spawns towards the cap and
 * configures what it makes.
 */
#include "levelcontrol/ESpawnerPoints.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace {
constexpr glm::quat kNoRotation{1, 0, 0, 0};
}

// Wave size and cap are settled before either coroutine reads them. Without templates or points
// the spawner counts as finished and no coroutine starts.
void ESpawnerPoints::OnFirstFrame() {
  if (!useSpawnInOneWave) spawnInOneWave = static_cast<int>(ObjectsToSpawn.size());
  if (useSpawnPointsAsMaxSpawn) maxtoSpawn = static_cast<int>(SpawnPoints.size());
  if (ObjectsToSpawn.empty()) {
    engine::log::Error("There No object to Object/Enemy. Please Assign Object/Enemy");
    finished_ = true;
    return;
  }
  if (SpawnPoints.empty()) {
    engine::log::Error("There No object of posintion where OBject/Enemy will spawn. Please Assign position points");
    finished_ = true;
    return;
  }
  StartSequence("Spawn", positionBasedInst ? PointDriven() : TemplateDriven());
}

bool ESpawnerPoints::AnySpawnedAlive() const {
  return std::ranges::any_of(spawnedEnemies, [](const auto& e) { return e && levelcontrol::IsAlive(*e); });
}

// The first wave goes at once; every later one when nobody this spawner made is alive.
bool ESpawnerPoints::GateOpen() const { return spawnNextWave || !AnySpawnedAlive(); }

engine::Sequence ESpawnerPoints::WaitForGate() {
  while (!GateOpen() || levelcontrol::SpawningHeld(engine())) co_await engine::NextPhysicsStep();
}

engine::Sequence ESpawnerPoints::WaitWhileHeld() {
  while (levelcontrol::SpawningHeld(engine())) co_await engine::NextFrame();
}

void ESpawnerPoints::Stop(const char* problem, int index) {
  engine::log::Error("spawner '{}': {} {}", object().name(), problem, index);
  finished_ = true;
}

engine::Sequence ESpawnerPoints::PointDriven() {
  const int templates = static_cast<int>(ObjectsToSpawn.size());
  while (!finished_) {
    co_await WaitForGate();
    for (int i = 0; i < spawnInOneWave && !finished_; ++i) {
      // Counted before the spawn, so an attempt that yields no enemy still uses up one of the cap.
      spawnCounter += 1;
      co_await engine::WaitReal(spawndelay);
      // Tested after the delay, so a pause that began during the wait still keeps the enemy back.
      co_await WaitWhileHeld();
      if (levelcontrol::SpawningOver()) co_return;
      // Wraps once: with 3 templates, spawn 4 takes template 1, while spawn 6 gives 3 and is
      // stopped below.
      const int j = i < templates ? i : i - templates;
      if (i >= static_cast<int>(SpawnPoints.size()) || !SpawnPoints[static_cast<size_t>(i)]) {
        Stop("no spawn point", i);
        co_return;
      }
      if (j >= templates) {
        Stop("no template for point", i);
        co_return;
      }
      if (i >= static_cast<int>(enemyInitValues.size())) {
        Stop("no enemy values for point", i);
        co_return;
      }
      engine::SceneObject* enemy =
          engine().Spawn(ObjectsToSpawn[static_cast<size_t>(j)],
                         SpawnPoints[static_cast<size_t>(i)]->transform.position(), kNoRotation);
      if (enemy) {
        levelcontrol::Configure(*enemy, enemyInitValues[static_cast<size_t>(i)]);
        spawnedEnemies.emplace_back(enemy);
      }
      // The loop condition sees this at once, so a cap of 5 with waves of 2 ends after the first
      // enemy of the third wave.
      if (spawnCounter >= maxtoSpawn) finished_ = true;
    }
    spawnNextWave = false;
    co_await engine::NextPhysicsStep();
  }
}

// Counts nothing, so only a cap of 0 or less ever ends it.
engine::Sequence ESpawnerPoints::TemplateDriven() {
  while (!finished_) {
    co_await WaitForGate();
    for (size_t i = 0; i < ObjectsToSpawn.size(); ++i) {
      co_await engine::Wait(spawndelay);
      co_await WaitWhileHeld();
      if (levelcontrol::SpawningOver()) co_return;
      // A template with no point of its own spawns at the world origin.
      const glm::vec3 at =
          i < SpawnPoints.size() && SpawnPoints[i] ? SpawnPoints[i]->transform.position() : glm::vec3(0);
      if (engine::SceneObject* enemy = engine().Spawn(ObjectsToSpawn[i], at, kNoRotation))
        spawnedEnemies.emplace_back(enemy);
      if (spawnCounter >= maxtoSpawn) finished_ = true;
    }
    spawnNextWave = false;
    co_await engine::NextPhysicsStep();
  }
}
