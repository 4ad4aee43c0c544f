#pragma once
// Player_EnemyPosMode_LevelWise: turns the gameplay scene into the chosen level. At creation it
// spawns the mode's place, puts the player at the level's start point, keeps the level's
// containers and throws away the other modes'; InitializeSpawning sets the kill target and
// spawns the enemies at the level's points in order, a wave at a time, each wave after the first
// once everyone spawned so far is dead; in mode 3 the bomb comes out after the last kill.

#include "levelflow/PlacementRecords.h"
#include "platform/core/Component.h"

class Player_EnemyPosMode_LevelWise : public engine::Component {
public:
  PositionON assignPositionOn = PositionON::OnCreate;
  std::vector<ModeWiseStates> modeWiseSpawner; // by mode number, entry 0 unused
  engine::Ref<engine::SceneObject> player;     // its parent is the player rig's container
  std::vector<engine::Template> enemies;       // a wave draws from these; its length is the wave size
  bool EnablePlayer = false;
  bool spawnNextWave = true;
  float spawndelay = 3;
  bool IsGamPLay = false; // try one level: levelNumber and modeNumber win over the menu's choice
  int levelNumber = 1, modeNumber = 1;
  int spawnCounter = 0, totaltoSspawn = 0;
  bool bombSpawn = false;
  engine::Ref<engine::SceneObject> spawnAtRotation;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnActivate() override;

  void InitializeSpawning();
  void AskForSpawn();
  void ResetAiSpawner();
  void ResetToDisable();
  void PlacePlayerToPose();
  void PlacePlayerToPoseNormal();
  void OptimizeArray();
  void EnableBomParent(bool enable);
  void GetTotallEnemiesToSpawn();
  engine::SceneObject* GetPlayerStandPos();
  engine::SceneObject* GetEnemySpawnPosLevelWise();
  engine::SceneObject* GetRandomEnemySpawnPos();
  static float GetDistanceFromTwoPoints(const glm::vec3& a, const glm::vec3& b);

  engine::Sequence AiSpawner();
  engine::Sequence AiBombEnable();

private:
  LevelWiseStates* CurrentLevel();
};
