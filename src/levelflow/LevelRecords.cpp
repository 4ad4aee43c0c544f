/*
 * Turns a mode's level file into a LevelTable, noting each mistake on the record where it was
 * found. LoadLevelTable() reads the defaults first, since ReadLevel() falls back on them, then
 * collects the levels, sorts them and checks their numbering. Finish() comes last and makes the
 * result from the table and the noted problems. LevelTable::Find() relies on that order and
 * numbering to index directly.
 */
#include "levelflow/LevelRecords.h"

#include "platform/data/Assets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace {

using engine::data::Range;
using engine::data::Record;

constexpr Range kTimeLimits{1, 3600};
constexpr Range kCoordinates{-1000, 1000}; // metres from the place's centre
constexpr Range kYaws{-360, 360};
constexpr Range kSizes{0.1, 100};
constexpr Range kListenRanges{0, 500};
constexpr int kModeWithBombs = 3;

// A new PickupKind needs its file spelling added here before a record can name it.
constexpr std::pair<std::string_view, PickupKind> kPickupKinds[] = {
    {"injection", PickupKind::Injection}, {"drink", PickupKind::Drink}, {"grenade", PickupKind::Grenade}};

bool KnownKind(const std::string& kind) {
  // The comparison is exact, so "Pistol" with a capital is refused.
  return std::find(std::begin(kEnemyKindNames), std::end(kEnemyKindNames), kind) != std::end(kEnemyKindNames);
}

// Wave kinds name enemy kinds, and a wave of none would never spawn anyone.
bool CheckWaveKinds(Record r, const std::vector<std::string>& kinds) {
  if (kinds.empty()) {
    r.Problem("waveKinds", "empty (a wave needs at least one kind)");
    return false;
  }
  for (const std::string& kind : kinds)
    if (!KnownKind(kind)) {
      // The kinds are spelled out in this message, so it has to change along with kEnemyKindNames.
      // Checking stops at the first unknown kind.
      r.Problem("waveKinds", fmt::format("\"{}\" is no enemy kind (pistol, shotgun or bomber)", kind));
      return false;
    }
  return true;
}

void ReadDefaults(Record r, LevelDefaults& d) {
  float timeLimit = 0;
  // Read into a local first: the default stays unset unless a valid value was given, and an unset
  // default makes the field required in each level.
  if (r.Optional("timeLimit", timeLimit, kTimeLimits)) d.timeLimit = timeLimit;
  std::vector<std::string> kinds;
  if (r.Optional("waveKinds", kinds) && CheckWaveKinds(r, kinds)) d.waveKinds = std::move(kinds);
}

// A field the record may leave to the defaults: required only when there is no default.
template <typename T> bool ReadOrDefault(Record r, std::string_view field, T& out, const std::optional<T>& fallback) {
  if (!fallback) return r.Required(field, out);
  // The default goes in first, and the optional read then replaces it when the record has its own
  // value.
  out = *fallback;
  r.Optional(field, out);
  return true;
}
void ReadTimeLimit(Record r, const LevelDefaults& defaults, LevelRecord& level) {
  // Written out instead of using ReadOrDefault(), which passes no range. With a default of 300, a
  // record giving 120 gets 120 and one giving nothing gets 300.
  if (defaults.timeLimit) {
    level.timeLimit = *defaults.timeLimit;
    r.Optional("timeLimit", level.timeLimit, kTimeLimits);
  } else {
    r.Required("timeLimit", level.timeLimit, kTimeLimits);
  }
}

void ReadPoint(Record r, LevelPoint& point) {
  r.Required("pos", point.pos, kCoordinates);
  r.Optional("yaw", point.yaw, kYaws);
}

void ReadEnemies(Record r, LevelRecord& level) {
  // The new element is filled before the next one is added, so the reference stays valid even
  // though the vector may move its contents as it grows.
  r.List("enemies", [&](Record e) { ReadPoint(e, level.enemies.emplace_back()); });
  // The test with Has() limits this message to a list that is present but empty.
  if (r.Has("enemies") && level.enemies.empty()) r.Problem("enemies", "empty (a level needs at least one enemy)");
}

// The intro plays on its own levels only, and a bomb stands only in the bomb-defuse mode: a point
// where none is used is a mistake in the data, not something to ignore.
void ReadOnlyWhere(Record r, std::string_view field, bool needed, std::string_view why, std::string_view whyNot,
                   std::optional<LevelPoint>& out) {
  // Both directions are errors: a "cutScene" on level 2 is reported, and so is level 3 without
  // one.
  if (!needed) {
    if (r.Has(field)) r.Problem(field, whyNot);
    return;
  }
  if (!r.Has(field)) return r.Problem(field, fmt::format("missing ({})", why));
  // The optional is filled only when the field really is an object, so a set value means a point
  // was read.
  if (Record point = r.Object(field)) ReadPoint(point, out.emplace());
}

void ReadExtras(Record r, LevelRecord& level) {
  r.OptionalList("props", [&](Record p) {
    LevelProp& prop = level.props.emplace_back();
    p.Required("prop", prop.prop);
    p.Required("pos", prop.pos, kCoordinates);
    p.Optional("yaw", prop.yaw, kYaws);
  });
  r.OptionalList("pickups", [&](Record p) {
    LevelPickup& pickup = level.pickups.emplace_back();
    p.Required("kind", pickup.kind, kPickupKinds);
    p.Required("pos", pickup.pos, kCoordinates);
  });
  r.OptionalList("chargeTriggers", [&](Record t) {
    LevelChargeTrigger& trigger = level.chargeTriggers.emplace_back();
    t.Required("pos", trigger.pos, kCoordinates);
    // Fields left out keep the values set in LevelChargeTrigger, such as a size of 4 by 3 by 4.
    t.Optional("size", trigger.size, kSizes);
    t.Optional("huntPlayer", trigger.huntPlayer);
    t.Optional("walkOnPatrol", trigger.walkOnPatrol);
    t.Optional("StandWatch", trigger.StandWatch);
    t.Optional("listenRange", trigger.listenRange, kListenRanges);
  });
  r.Optional("levelStartingText", level.levelStartingText);
}

void ReadLevel(Record r, int mode, const LevelDefaults& defaults, LevelRecord& level) {
  ReadTimeLimit(r, defaults, level);
  if (Record start = r.Object("start")) ReadPoint(start, level.start);
  ReadEnemies(r, level);
  // Only the record's own list is checked here. The default was checked in ReadDefaults(), so a
  // mistake there is not repeated for every level.
  if (ReadOrDefault(r, "waveKinds", level.waveKinds, defaults.waveKinds) && r.Has("waveKinds"))
    CheckWaveKinds(r, level.waveKinds);
  // Depends on level.level, which the caller sets before it calls ReadLevel().
  ReadOnlyWhere(r, "cutScene", PlaysIntro(level.level), fmt::format("level {} opens with the intro", level.level),
                "only levels 1, 3, 7 and 9 open with the intro", level.cutScene);
  ReadOnlyWhere(r, "bomb", mode == kModeWithBombs, "mode 3 needs one", "only bomb-defuse levels (mode 3) have a bomb",
                level.bomb);
  ReadExtras(r, level);
  r.Skip("checkpoints"); // the checkpoint levels' loader reads them
}

// Levels are numbered from 1 with no gaps: the menus offer each number and Next() goes on to it.
void CheckNumbering(Record root, const std::vector<LevelRecord>& levels) {
  // Needs sorted levels. Numbers 1, 2, 4 stop at index 2, where 3 was expected, and report level 3
  // as missing; a repeated number such as 1, 2, 2 fails at the same spot.
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].level != static_cast<int>(i) + 1) {
      root.Problem("levels", fmt::format("no record for level {}", i + 1));
      return;
    }
}

// The place is named like a file of environments/: a plain word, never a path.
void CheckEnvironmentName(Record root, const std::string& name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    // The cast matters because isalnum() is undefined for negative char values. Dots and slashes
    // are refused, so a name cannot lead out of its folder.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
  if (!plain) root.Problem("environment", fmt::format("\"{}\" is not a place name (letters, digits, - and _)", name));
}

} // namespace

const LevelRecord* LevelTable::Find(int level) const {
  // Levels count from 1 and the vector from 0, so Find(3) gives levels[2]. The pointer refers into
  // the table and lasts only as long as its vector is unchanged.
  if (level < 1 || level > static_cast<int>(levels.size())) return nullptr;
  return &levels[static_cast<size_t>(level - 1)];
}

// GamePlayHandler::StartIntro() holds the same numbers and has to agree with them.
bool PlaysIntro(int level) { return level == 1 || level == 3 || level == 7 || level == 9; }

bool HasLevelRecords(int mode) { return mode >= 1 && mode <= 3; }

std::string LevelFileName(int mode) { return fmt::format("levels/mode{}.json", mode); }

engine::data::Result<LevelTable> LoadLevelTable(int mode) {
  engine::data::Document doc = engine::OpenAsset(LevelFileName(mode));
  return LoadLevelTable(doc, mode);
}

engine::data::Result<LevelTable> LoadLevelTable(engine::data::Document& doc, int mode) {
  LevelTable table;
  Record root = doc.Root();
  // Catches a file stored under another mode's name.
  if (root.Required("mode", table.mode) && table.mode != mode)
    root.Problem("mode", fmt::format("{} in the file of mode {}", table.mode, mode));
  root.Optional("name", table.name);
  if (root.Required("environment", table.environment)) CheckEnvironmentName(root, table.environment);
  if (Record defaults = root.OptionalObject("defaults")) ReadDefaults(defaults, table.defaults);
  root.List("levels", "level", [&](Record r, int number) {
    // Leaves before a record is added, so a bad number never enters the table.
    if (number < 1) return r.Problem("level", fmt::format("levels are numbered from 1, not {}", number));
    LevelRecord& level = table.levels.emplace_back();
    level.level = number;
    ReadLevel(r, mode, table.defaults, level);
  });
  // The file may list its levels in any order; CheckNumbering() and Find() need them ascending.
  std::sort(table.levels.begin(), table.levels.end(),
            [](const LevelRecord& a, const LevelRecord& b) { return a.level < b.level; });
  CheckNumbering(root, table.levels);
  return doc.Finish(std::move(table));
}
