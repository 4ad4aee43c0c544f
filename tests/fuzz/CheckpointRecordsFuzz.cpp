/*
 * Parses the input as a level records file and checks the table that results. A file with any
 * problem must yield no table, and the run ends there. Otherwise each level must come in rising
 * order and be found by its number, and each checkpoint in its chain goes through the checks of
 * its spawns, waves and patrol.
 */
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "levelcontrol/CheckpointRecords.h"

#include <cmath>
#include <string_view>

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A spawner takes its counts as they are: a wave from points and kinds it has, kills it can bring,
// or the chain waits for good.
void CheckCheckpoint(const Checkpoint& c) {
  FuzzCheck(Finite(c.pos), "a checkpoint nowhere");
  FuzzCheck(c.kills >= 1 && c.kills <= c.spawnTotal(), "kills the checkpoint cannot bring");
  // The delay needs no finite check of its own, since NaN fails both comparisons and infinity
  // fails the upper one.
  for (const CheckpointSpawn& s : c.spawns)
    FuzzCheck(Finite(s.pos) && std::isfinite(s.yaw) && s.delay >= 0 && s.delay <= 600, "a spawn out of range");
  if (c.waves) {
    const CheckpointWaves& w = *c.waves;
    FuzzCheck(!w.kinds.empty(), "waves of no enemy kind");
    for (CheckpointKind kind : w.kinds) FuzzCheck(kind != CheckpointKind::Random, "a wave of random templates");
    FuzzCheck(w.perWave >= 1 && w.perWave <= static_cast<int>(w.points.size()), "a wave larger than its points");
    // A wave may hold at most two enemies for each listed kind, as well as one for each point:
    // with 2 kinds and 5 points the limit is 4.
    FuzzCheck(w.perWave <= 2 * static_cast<int>(w.kinds.size()), "a wave past its kinds");
    FuzzCheck(w.max >= 1, "waves that bring no enemy");
    for (const CheckpointWavePoint& p : w.points) FuzzCheck(Finite(p.pos), "a wave point nowhere");
  }
  if (c.patrol) {
    const CheckpointPatrol& p = *c.patrol;
    FuzzCheck(p.kind != CheckpointKind::Random, "a patrol of random templates");
    FuzzCheck(Finite(p.pos) && p.keepAlive >= 1 && p.max >= 1 && p.radius >= 1, "a patrol out of range");
  }
}

} // namespace

// The input is a level records file, as the checkpoint levels read it.
int FuzzCheckpointRecords(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto table = ReadCheckpoints(engine::data::Document::Parse(text, "levels/mode1.json"));
  CheckNamed(table.problems, "levels/mode1.json");
  FuzzCheck(table.value.has_value() == table.problems.empty(), "a table with problems, or none without");
  if (!table) return 0;
  // Starting from 0 makes the first level at least 1, and the strict comparison rejects repeats:
  // 1, 2, 2 fails at the third.
  int previous = 0;
  for (const LevelCheckpoints& level : table->levels) {
    FuzzCheck(level.level > previous, "levels out of order or twice");
    previous = level.level;
    // Comparing addresses proves that the lookup gives this very record, not another with the same
    // number.
    FuzzCheck(table->Find(level.level) == &level, "Find misses a level");
    FuzzCheck(!level.checkpoints.empty(), "an empty chain");
    for (const Checkpoint& c : level.checkpoints) CheckCheckpoint(c);
    // Each checkpoint needs at least one kill, so a chain of three must bring at least three
    // enemies.
    FuzzCheck(level.enemies() >= static_cast<int>(level.checkpoints.size()), "a chain with nothing to kill");
  }
  return 0;
}
