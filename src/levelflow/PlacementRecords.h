#pragma once
// The records the mode-wise placement reads: plain scene data, filled by the gameplay scene's
// builder from the level records (one mode container of level containers holding the points).

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <string>
#include <vector>

// When the placement puts the player at the level's start point.
enum class PositionON { None = 0, OnCreate = 1, OnFirstFrame = 2, OnActivate = 3 };

// One level: its start point (parent: the level container, grandparent: the mode container), its
// enemy points in the order they are used, and the bomb of a bomb-defuse level.
struct LevelWiseStates {
  engine::Ref<engine::SceneObject> playerPosition;
  std::vector<engine::Ref<engine::SceneObject>> enemyLevelWisePos;
  engine::Ref<engine::SceneObject> bombtoEnable;
};

// One mode: its place and the records of its levels, indexed by level number (entry 0 unused).
struct ModeWiseStates {
  std::string ModeName = " Mode";
  engine::Template modeEnv;
  engine::Ref<engine::SceneObject> modeEnvPos;
  std::vector<LevelWiseStates> levelWiseData;
};

// The per-mode lists of the simpler placement: start points by level, enemy points of the mode.
struct ModeWiseInstentiator {
  std::vector<engine::Ref<engine::SceneObject>> playerPosition;
  std::vector<engine::Ref<engine::SceneObject>> enemyPosition;
};

// Scene data only: no operation reads these.
struct ModeWiseData {
  std::vector<float> levelWiseTime;
};
struct MultiDimensionalInt {
  std::vector<int> NpcCounts, NpcLoads;
  std::vector<float> NpcDelay;
  std::vector<engine::Template> NpcTypes;
};
