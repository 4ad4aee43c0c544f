#pragma once
// Player_EnemyPosModeWise: the simpler placement, from per-mode lists: the mode's place spawned
// unturned, the player at the level's start point, and Init's waves at points drawn from the
// mode's enemy positions, up to the kill target someone else set.

#include "levelflow/PlacementRecords.h"
#include "platform/core/Component.h"

class Player_EnemyPosModeWise : public engine::Component {
public:
  PositionON assignPositionOn = PositionON::OnCreate;
  std::vector<engine::Template> modeWiseEnv;                    // by mode number
  std::vector<engine::Ref<engine::SceneObject>> modeWiseEnvPos; // by mode number
  std::vector<ModeWiseInstentiator> modeWiseSpawner;            // by mode number
  engine::Ref<engine::SceneObject> player;
  std::vector<engine::Template> enemies;
  bool EnablePlayer = false;
  bool spawnNextWave = true;
  float spawndelay = 3;
  bool IsGamPLay = false;
  int levelNumber = 1, modeNumber = 1;
  int spawnCounter = 0, totaltoSspawn = 0;
  engine::Ref<engine::SceneObject> spawnAtRotation;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnActivate() override;

  void Init();
  void AskForSpawn();
  void ResetAiSpawner();
  void ResetToDisable();
  void PlacePlayerToPose();
  engine::SceneObject* GetPlayerStandPos();
  engine::SceneObject* GetRandomEnemySpawnPos();
  static float GetDistanceFromTwoPoints(const glm::vec3& a, const glm::vec3& b);

  engine::Sequence AiSpawner();

private:
  ModeWiseInstentiator* CurrentMode();
};
