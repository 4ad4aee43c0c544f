#pragma once
// ESpawnerPoints: a wave spawner over fixed points. A wave spawns its enemies one after another;
// the next wave waits until every enemy it has spawned so far is dead; a total cap ends it.
// The point-driven form configures each enemy from its point's EnemyValues; the template-driven
// form spawns each template once a wave, unconfigured.

#include "levelcontrol/EnemyLink.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <vector>

class ESpawnerPoints : public engine::Component {
public:
  std::vector<engine::Template> ObjectsToSpawn;
  std::vector<engine::Ref<engine::SceneObject>> SpawnPoints;
  bool useSpawnPointsAsMaxSpawn = false; // the cap is the number of points
  int maxtoSpawn = 1;
  bool useSpawnInOneWave = false; // without it a wave is as large as the template list
  int spawnInOneWave = 1;
  float spawndelay = 3; // before each spawn
  bool positionBasedInst = false;
  std::vector<engine::Ref<engine::SceneObject>> spawnedEnemies;
  std::vector<EnemyValues> enemyInitValues; // one per point
  bool spawnNextWave = true;                // the first wave starts without waiting for kills
  int spawnCounter = 0;

  void OnFirstFrame() override;

  // The spawner is done for good (the cap was reached, or the scene data stopped it).
  bool finished() const { return finished_; }

private:
  bool finished_ = false;

  bool GateOpen() const;
  bool AnySpawnedAlive() const;
  engine::Sequence PointDriven();
  engine::Sequence TemplateDriven();
  engine::Sequence WaitForGate();
  engine::Sequence WaitWhileHeld();
  void Stop(const char* problem, int index); // a scene error: the spawner stays idle
};
