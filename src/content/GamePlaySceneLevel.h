#pragma once
// The level half of the gameplay scene: the chosen mode's place with the level's own props, the
// level containers holding the start point, the enemy points in order, the bomb's point (the bomb
// site fits it out), the pickups (the loadout's, each with its model) and the charge volumes, and
// the level-wise placement that puts the player there and spawns the waves.
//
//   LevelContainer
//   ├─ Mode1 ─ L00 (placeholder) ─ L01 … L24   each: StartPoint, EnemyPos_00 …, Bomb (mode 3),
//   ├─ Mode2 …                                       Pickups, ChargeTriggers
//   └─ Mode3 …
//
// Only the chosen mode's containers carry its records; the other modes keep a level-1 start point,
// which the placement looks up to throw them away.

#include "bot/Autoplay.h"
#include "content/EnvironmentData.h"
#include "levelflow/LevelRecords.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class Player_EnemyPosMode_LevelWise;
namespace engine {
struct NavBakeJob;
}
namespace enemies {
class EnemyRoster;
}

namespace content {

// What a story, bomb or practice level is built from.
struct LevelContent {
  LevelTable table;
  int level = 1;
  EnvironmentData place; // with the level's props placed in it
  const LevelRecord& record() const { return *table.Find(level); }
};

// Reads the level records of `mode`, takes `level`'s record and its place, and places the level's
// props in the place (each must name a prop of the catalogue).
engine::data::Result<LevelContent> LoadLevelContent(int mode, int level);

// The levels of `mode` that load with their place, for the menus to offer; the problems of the
// others go to the log. Team deathmatch has no records: an empty list.
std::vector<int> PlayableLevels(int mode);

struct BuiltLevel {
  Player_EnemyPosMode_LevelWise* placement = nullptr;
  std::shared_ptr<engine::NavBakeJob> navBake;
};

// The templates a wave draws from: one per kind the record names, as the enemy table registered them.
std::vector<engine::Template> WaveTemplates(engine::Engine& engine, const std::vector<std::string>& kinds);
// What the bot sees of the roster: every living enemy, aimed at the head.
std::function<void(std::vector<bot::BotTarget>&)> RosterTargets(enemies::EnemyRoster& roster);

// Builds the place (its navmesh read from `navCache` or baked there), the level containers and
// the placement; the caller gives the placement its player.
BuiltLevel BuildLevel(engine::SceneBuild& build, const LevelContent& content, const std::filesystem::path& navCache);

} // namespace content
