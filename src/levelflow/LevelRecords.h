#pragma once
// The level records of a mode, levels/mode<N>.json: what each level of modes 1 to 3 is made of.
// The gameplay scene's builder takes the record of the chosen level: the place it plays in, the
// player's start, the enemy points in the order they are used, the kinds a wave is drawn from,
// the intro's point, the bomb of a bomb-defuse level, and what the level adds to its place.
//
// To give levels more: add a named field or sub-record struct to LevelRecord, its default to
// LevelDefaults when levels share one, and one read function for it in LevelRecords.cpp, called
// from ReadLevel. The field `checkpoints` belongs to the checkpoint levels' own loader.

#include "platform/data/Document.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A point on the ground and the way it faces (degrees about +Y; 0 looks along +Z).
struct LevelPoint {
  glm::vec3 pos{0};
  float yaw = 0;
};

// A prop of the places' catalogue (environments/common.json) that the level adds to its place.
struct LevelProp {
  std::string prop;
  glm::vec3 pos{0};
  float yaw = 0;
};

enum class PickupKind { Injection, Drink, Grenade };

struct LevelPickup {
  PickupKind kind = PickupKind::Injection;
  glm::vec3 pos{0};
};

// A volume that turns an enemy walking into it into a hunter (AiChargeHelper).
struct LevelChargeTrigger {
  glm::vec3 pos{0}, size{4, 3, 4};
  bool huntPlayer = true, walkOnPatrol = false, StandWatch = false;
  float listenRange = 40;
};

struct LevelRecord {
  int level = 0;
  float timeLimit = 0; // seconds on the level's countdown (GamePlayHandler.totallTime)
  LevelPoint start;
  std::vector<LevelPoint> enemies;    // used in order; their count is the kill target
  std::vector<std::string> waveKinds; // enemy kinds a wave draws from; its length is the wave size
  std::optional<LevelPoint> cutScene; // the intro's point, on the levels that play one
  std::optional<LevelPoint> bomb;     // mode 3
  std::vector<LevelProp> props;
  std::vector<LevelPickup> pickups;
  std::vector<LevelChargeTrigger> chargeTriggers;
  std::string levelStartingText; // shown with the objective; empty: none
};

// What a record takes when it does not give the field itself.
struct LevelDefaults {
  std::optional<float> timeLimit;
  std::optional<std::vector<std::string>> waveKinds;
};

struct LevelTable {
  int mode = 0;
  std::string name;        // the episode's title
  std::string environment; // the place every level of the mode plays in (environments/<name>.json)
  LevelDefaults defaults;
  std::vector<LevelRecord> levels; // levels 1 to levels.size(), in order

  const LevelRecord* Find(int level) const;
};

// The enemy kinds a wave may name, as enemies.json keys them.
inline constexpr std::string_view kEnemyKindNames[] = {"pistol", "shotgun", "bomber"};
// The levels that open with the intro cut scene.
bool PlaysIntro(int level);

// Modes 1 and 2 (the story episodes) and 3 (bomb defuse) have level records; team deathmatch has
// an arena instead.
bool HasLevelRecords(int mode);
// "levels/mode1.json".
std::string LevelFileName(int mode);
// Reads the level records of `mode`: every level from 1 up, none twice, each whole. One bad
// record refuses the file, so no level of it is offered or built from half its data.
engine::data::Result<LevelTable> LoadLevelTable(int mode);
// The same from a document already open (tests).
engine::data::Result<LevelTable> LoadLevelTable(engine::data::Document& doc, int mode);
