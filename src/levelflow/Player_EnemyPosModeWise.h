#pragma once
// Player_EnemyPosModeWise: the simpler placement, from per-mode lists: the mode's place spawned
// unturned, the player at the level's start point, and Init's waves at points drawn from the
// mode's enemy positions, up to the kill target someone else set.

#include "levelflow/PlacementWaves.h"

class Player_EnemyPosModeWise : public ModeWisePlacement {
public:
  std::vector<engine::Template> modeWiseEnv;                    // by mode number
  std::vector<engine::Ref<engine::SceneObject>> modeWiseEnvPos; // by mode number
  std::vector<ModeWiseInstentiator> modeWiseSpawner;            // by mode number

  Player_EnemyPosModeWise() { countsEmptyAttempts_ = true; }
  void OnCreate() override;

  void Init();
  void PlacePlayerToPose() override;
  engine::SceneObject* GetPlayerStandPos();
  engine::SceneObject* GetRandomEnemySpawnPos();

protected:
  engine::SceneObject* NextSpawnPoint() override { return GetRandomEnemySpawnPos(); }

private:
  ModeWiseInstentiator* CurrentMode();
};
