#pragma once
// SmartEnemySpawner: keeps a few enemies alive around itself: while fewer than `enemyInWave`
// living enemies carry its template's tag, it spawns one on the ground at a random spot of the
// square around it, until it has spawned `MaxenemiesToSpawn`.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <string>
#include <vector>

class SmartEnemySpawner : public engine::Component {
public:
  bool UsingOwnPositions = false;                            // not read
  std::vector<engine::Ref<engine::SceneObject>> SpawnPoints; // not read
  engine::Template ObjectToSpawn;
  std::string ObjectToSpawnTag = "Enemy"; // the tag every copy of the template carries
  float timeSpawn = 3;                    // before a spawn
  int enemyInWave = 2;                    // living enemies to keep
  int MaxenemiesToSpawn = 5;
  int enemiesCounter = 0;
  float KeepEyeTime = 2; // between checks
  int radiun = 0;        // half the side of the square the enemies come in

  void OnFirstFrame() override;

  // Living objects with the template's tag.
  int livingCount() const;
  // Where an enemy sampled at `position` stands: on the first ground below a point 100 m above
  // it, or at `position` itself when nothing is below.
  glm::vec3 TerrainFloor(glm::vec3 position) const;

private:
  engine::Sequence Check();
};
