#pragma once
// The checkpoint chains of the levels, the field `checkpoints` of the level records
// (levels/mode<N>.json; the rest of each record is read by the level records' own loader):
//
//   "checkpoints": [
//     { "pos": [x, y, z], "kills": 3,
//       "spawns": [{ "kind": "pistol", "pos": [x, y, z], "yaw": 90, "delay": 1.5 }],
//       "waves": { "kinds": ["pistol", "shotgun"], "points": [{ "pos": [x, y, z], "hunt": true }],
//                  "perWave": 2, "max": 4, "delay": 3 },
//       "patrol": { "kind": "random", "pos": [x, y, z], "keepAlive": 2, "max": 4, "radius": 6, "delay": 3 } }
//   ]
//
// A checkpoint comes up when the one before it has had its kills; its enemies come from single
// delayed spawns, a wave spawner over points and a patrol spawner that keeps a few alive, in any
// mix. `kills` (default: every enemy it spawns) may not ask for more than it spawns.

#include "platform/data/Document.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

// The enemy kinds a checkpoint names, by the level controller's enemy ids; `random` is a pistol
// or a shotgun enemy.
enum class CheckpointKind { Pistol = 0, Shotgun = 1, Bomber = 2, Random = 3 };

struct CheckpointSpawn {
  CheckpointKind kind = CheckpointKind::Pistol;
  glm::vec3 pos{0};
  float yaw = 0;   // degrees about +Y
  float delay = 0; // seconds after the checkpoint comes up
};

struct CheckpointWavePoint {
  glm::vec3 pos{0};
  bool hunt = false; // goes for the player instead of standing watch
};

struct CheckpointWaves {
  std::vector<CheckpointKind> kinds; // no Random here: each is a template
  std::vector<CheckpointWavePoint> points;
  int perWave = 1;
  int max = 1;
  float delay = 3;
};

struct CheckpointPatrol {
  CheckpointKind kind = CheckpointKind::Pistol; // no Random here
  glm::vec3 pos{0};
  int keepAlive = 2;
  int max = 5;
  int radius = 5;
  float delay = 3;
};

struct Checkpoint {
  glm::vec3 pos{0};
  int kills = 0;
  std::vector<CheckpointSpawn> spawns;
  std::optional<CheckpointWaves> waves;
  std::optional<CheckpointPatrol> patrol;

  // Every enemy the checkpoint brings.
  int spawnTotal() const;
};

struct LevelCheckpoints {
  int level = 0;
  std::vector<Checkpoint> checkpoints;

  // The enemies to kill: the kills of every checkpoint.
  int enemies() const;
};

struct CheckpointTable {
  int mode = 0;
  std::vector<LevelCheckpoints> levels; // the levels that have a chain, by level number

  const LevelCheckpoints* Find(int level) const;
};

// Reads the checkpoint chains of `mode` from its level records file.
engine::data::Result<CheckpointTable> LoadCheckpoints(int mode);
// The same from a document at hand (tests).
engine::data::Result<CheckpointTable> ReadCheckpoints(engine::data::Document doc);
