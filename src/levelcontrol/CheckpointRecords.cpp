/*
 * Turns the level records into checkpoint chains sorted by level number. ReadCheckpoints walks the
 * levels and hands each checkpoint to ReadCheckpoint, which reads spawns, waves and patrol before
 * it settles the kill count, because that count defaults to, and is capped by, what those three
 * bring. Mistakes in the data are noted as problems on the record they belong to, and the table
 * leaves through the document's Finish.
 */
#include "levelcontrol/CheckpointRecords.h"

#include "levelflow/LevelRecords.h"
#include "platform/data/Assets.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

namespace {

using engine::data::Range;
using engine::data::Record;

constexpr std::pair<std::string_view, CheckpointKind> kKinds[] = {{"pistol", CheckpointKind::Pistol},
                                                                  {"shotgun", CheckpointKind::Shotgun},
                                                                  {"bomber", CheckpointKind::Bomber},
                                                                  {"random", CheckpointKind::Random}};
constexpr Range kDelays{0, 600};
constexpr Range kCounts{1, 100};
constexpr Range kYaw{-360, 360};

// Every field but `keep` belongs to the level records' own loader.
void SkipAllBut(Record r, std::string_view keep) {
  for (const std::string& field : r.Fields())
    if (field != keep) r.Skip(field);
}

// A template kind: a spawner copies one template, so "random" means nothing to it.
void RequireTemplateKind(Record r, std::string_view field, CheckpointKind kind) {
  if (kind == CheckpointKind::Random) r.Problem(field, "random is a choice of single spawns only");
}

void ReadSpawn(Record r, CheckpointSpawn& spawn) {
  r.Required("kind", spawn.kind, kKinds);
  r.Required("pos", spawn.pos);
  r.Optional("yaw", spawn.yaw, kYaw);
  r.Optional("delay", spawn.delay, kDelays);
}

void ReadWaves(Record r, CheckpointWaves& waves) {
  std::vector<std::string> kinds;
  if (r.Required("kinds", kinds)) {
    for (const std::string& name : kinds) {
      // The kinds arrive as plain strings, so they are matched by hand against the table the
      // single spawns use; an unknown name and "random" end in the same problem.
      const auto* found = std::ranges::find(kKinds, name, &std::pair<std::string_view, CheckpointKind>::first);
      if (found == std::end(kKinds) || found->second == CheckpointKind::Random)
        r.Problem("kinds", fmt::format("'{}' is not an enemy kind (pistol, shotgun, bomber)", name));
      else
        waves.kinds.push_back(found->second);
    }
    // Waves of no kind spawn nobody, and the chain would wait for their kills for good.
    if (kinds.empty()) r.Problem("kinds", "waves of no enemy kind");
  }
  r.List("points", [&](Record p) {
    CheckpointWavePoint& point = waves.points.emplace_back();
    p.Required("pos", point.pos);
    p.Optional("hunt", point.hunt);
  });
  r.Optional("perWave", waves.perWave, kCounts);
  // The cap defaults to one enemy a point, so three points give 3 unless the record names its own
  // max.
  waves.max = static_cast<int>(waves.points.size());
  r.Optional("max", waves.max, kCounts);
  r.Optional("delay", waves.delay, kDelays);
  // A wave uses its points in order, and the templates in order, wrapping once.
  if (waves.perWave > static_cast<int>(waves.points.size()))
    r.Problem("perWave", fmt::format("{} a wave, but {} points", waves.perWave, waves.points.size()));
  // Two kinds allow at most 4 a wave: spawns 0 to 3 take templates 0, 1, 0, 1. The spawner
  // subtracts the list size only once, so a fifth would find no template and stop it.
  if (!waves.kinds.empty() && waves.perWave > 2 * static_cast<int>(waves.kinds.size()))
    r.Problem("perWave", fmt::format("{} a wave is more than twice the {} kinds", waves.perWave, waves.kinds.size()));
}

void ReadPatrol(Record r, CheckpointPatrol& patrol) {
  if (r.Required("kind", patrol.kind, kKinds)) RequireTemplateKind(r, "kind", patrol.kind);
  r.Required("pos", patrol.pos);
  r.Optional("keepAlive", patrol.keepAlive, kCounts);
  r.Optional("max", patrol.max, kCounts);
  r.Optional("radius", patrol.radius, Range{1, 50});
  r.Optional("delay", patrol.delay, kDelays);
}

void ReadCheckpoint(Record r, Checkpoint& checkpoint) {
  r.Required("pos", checkpoint.pos);
  r.OptionalList("spawns", [&](Record s) { ReadSpawn(s, checkpoint.spawns.emplace_back()); });
  if (Record w = r.OptionalObject("waves")) ReadWaves(w, checkpoint.waves.emplace());
  if (Record p = r.OptionalObject("patrol")) ReadPatrol(p, checkpoint.patrol.emplace());
  // Needs all three sources read first. Two single spawns, waves with max 4 and a patrol with max
  // 3 make 9.
  const int total = checkpoint.spawnTotal();
  if (total == 0) return r.Problem("spawns", "the checkpoint brings no enemy (spawns, waves or patrol)");
  // With a total of 9 and no kills field the checkpoint asks for all 9; a field of 6 lowers that,
  // and 10 is a problem.
  checkpoint.kills = total;
  // Kills the checkpoint cannot bring would hold the chain for good.
  if (r.Optional("kills", checkpoint.kills, kCounts) && checkpoint.kills > total)
    r.Problem("kills", fmt::format("{}, but the checkpoint brings {} enemies", checkpoint.kills, total));
}

} // namespace

// A patrol counts with its max, not with keepAlive, which only limits how many live at once.
int Checkpoint::spawnTotal() const {
  return static_cast<int>(spawns.size()) + (waves ? waves->max : 0) + (patrol ? patrol->max : 0);
}

// Adds up the kills asked for, which can be fewer than the enemies spawned.
int LevelCheckpoints::enemies() const {
  return std::accumulate(checkpoints.begin(), checkpoints.end(), 0,
                         [](int sum, const Checkpoint& c) { return sum + c.kills; });
}

// Gives nullptr for a level without a chain. The pointer leads into the levels vector, so it holds
// only while the table lives and that vector is unchanged.
const LevelCheckpoints* CheckpointTable::Find(int level) const {
  const auto it = std::ranges::find(levels, level, &LevelCheckpoints::level);
  return it == levels.end() ? nullptr : &*it;
}

engine::data::Result<CheckpointTable> ReadCheckpoints(engine::data::Document doc) {
  CheckpointTable table;
  Record root = doc.Root();
  SkipAllBut(root, "levels");
  root.Optional("mode", table.mode);
  root.List("levels", "level", [&](Record r, int number) {
    SkipAllBut(r, "checkpoints");
    LevelCheckpoints chain;
    chain.level = number;
    // A level without the field gets no entry at all, so Find tells it apart; a field holding an
    // empty list is a problem instead.
    if (!r.OptionalList("checkpoints", [&](Record c) { ReadCheckpoint(c, chain.checkpoints.emplace_back()); })) return;
    if (chain.checkpoints.empty()) return r.Problem("checkpoints", "an empty chain (leave the field out)");
    table.levels.push_back(std::move(chain));
  });
  std::ranges::sort(table.levels, {}, &LevelCheckpoints::level);
  return doc.Finish(std::move(table));
}

engine::data::Result<CheckpointTable> LoadCheckpoints(int mode) {
  return ReadCheckpoints(engine::OpenAsset(LevelFileName(mode)));
}
