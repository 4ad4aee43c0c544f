#pragma once
// ModeWisePlacement: what the two mode-wise placements share: the fields a scene fills, the
// try-out override, placing the player at the chosen moment, and the wave sequence (each wave
// after the first waits until every enemy spawned so far is dead, and no wave goes on while the
// game is stopped or its result decided). Each placement says where the next enemy stands.

#include "levelflow/PlacementRecords.h"
#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

class ModeWisePlacement : public engine::Component {
public:
  PositionON assignPositionOn = PositionON::OnCreate;
  engine::Ref<engine::SceneObject> player;
  std::vector<engine::Template> enemies; // a wave draws from these; its length is the wave size
  bool EnablePlayer = false;
  bool spawnNextWave = true;
  float spawndelay = 3;
  bool IsGamPLay = false; // try one level: levelNumber and modeNumber win over the menu's choice
  int levelNumber = 1, modeNumber = 1;
  int spawnCounter = 0, totaltoSspawn = 0;
  engine::Ref<engine::SceneObject> spawnAtRotation;

  void OnFirstFrame() override;
  void OnActivate() override;

  void AskForSpawn();
  void ResetAiSpawner();
  void ResetToDisable();
  virtual void PlacePlayerToPose() = 0;
  static float GetDistanceFromTwoPoints(const glm::vec3& a, const glm::vec3& b);

  engine::Sequence AiSpawner();

protected:
  // The try-out override, then the placement at creation when it is asked for then.
  void Create();
  // Where the next enemy stands (null: nowhere to spawn it).
  virtual engine::SceneObject* NextSpawnPoint() = 0;
  // The mode-wise variant counts an attempt with no enemy to spawn; the level-wise one does not.
  bool countsEmptyAttempts_ = false;
};

namespace placement {

// Whether the next wave may start: at once after AskForSpawn, otherwise once everyone spawned so
// far is dead and some are left to spawn. Never while the game is stopped or its result decided.
bool WaveGateOpen(bool spawnNextWave, int spawnCounter, int totaltoSspawn);
// Paused or decided: a wave under way holds its next spawn.
bool Holding();
// The object two levels above the point (the mode container of a level's start point).
engine::SceneObject* Grandparent(const engine::SceneObject* point);

} // namespace placement
