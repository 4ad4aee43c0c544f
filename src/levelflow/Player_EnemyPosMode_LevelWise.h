#pragma once
// Player_EnemyPosMode_LevelWise: turns the gameplay scene into the chosen level. At creation it
// spawns the mode's place, puts the player at the level's start point, keeps the level's
// containers and throws away the other modes'; InitializeSpawning sets the kill target and
// spawns the enemies at the level's points in order, a wave at a time, each wave after the first
// once everyone spawned so far is dead; in mode 3 the bomb comes out after the last kill.
// The player's parent is the player rig's container.

#include "levelflow/PlacementWaves.h"

class Player_EnemyPosMode_LevelWise : public ModeWisePlacement {
public:
  std::vector<ModeWiseStates> modeWiseSpawner; // by mode number, entry 0 unused
  bool bombSpawn = false;

  void OnCreate() override;

  void InitializeSpawning();
  void PlacePlayerToPose() override;
  void PlacePlayerToPoseNormal();
  void OptimizeArray();
  void EnableBomParent(bool enable);
  void GetTotallEnemiesToSpawn();
  engine::SceneObject* GetPlayerStandPos();
  engine::SceneObject* GetEnemySpawnPosLevelWise();
  engine::SceneObject* GetRandomEnemySpawnPos();

  engine::Sequence AiBombEnable();

protected:
  engine::SceneObject* NextSpawnPoint() override { return GetEnemySpawnPosLevelWise(); }

private:
  LevelWiseStates* CurrentLevel();
};
