#include "levelflow/LevelRecords.h"

#include "platform/data/Assets.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

using engine::data::Range;
using engine::data::Record;

constexpr Range kTimeLimits{1, 3600};

void ReadDefaults(Record r, LevelDefaults& d) {
  float timeLimit = 0;
  if (r.Optional("timeLimit", timeLimit, kTimeLimits)) d.timeLimit = timeLimit;
}

// A field the record may leave to the defaults: required only when there is no default.
template <typename T>
void ReadOrDefault(Record r, std::string_view field, T& out, const std::optional<T>& fallback, Range range) {
  if (fallback) {
    out = *fallback;
    r.Optional(field, out, range);
  } else {
    r.Required(field, out, range);
  }
}

void ReadLevel(Record r, const LevelDefaults& defaults, LevelRecord& level) {
  ReadOrDefault(r, "timeLimit", level.timeLimit, defaults.timeLimit, kTimeLimits);
}

// Levels are numbered from 1 with no gaps: the menus offer each number and Next() goes on to it.
void CheckNumbering(Record root, const std::vector<LevelRecord>& levels) {
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].level != static_cast<int>(i) + 1) {
      root.Problem("levels", fmt::format("no record for level {}", i + 1));
      return;
    }
}

} // namespace

const LevelRecord* LevelTable::Find(int level) const {
  if (level < 1 || level > static_cast<int>(levels.size())) return nullptr;
  return &levels[static_cast<size_t>(level - 1)];
}

bool HasLevelRecords(int mode) { return mode >= 1 && mode <= 3; }

std::string LevelFileName(int mode) { return fmt::format("levels/mode{}.json", mode); }

engine::data::Result<LevelTable> LoadLevelTable(int mode) {
  engine::data::Document doc = engine::OpenAsset(LevelFileName(mode));
  LevelTable table;
  Record root = doc.Root();
  if (root.Required("mode", table.mode) && table.mode != mode)
    root.Problem("mode", fmt::format("{} in the file of mode {}", table.mode, mode));
  if (Record defaults = root.OptionalObject("defaults")) ReadDefaults(defaults, table.defaults);
  root.List("levels", "level", [&](Record r, int number) {
    if (number < 1) return r.Problem("level", fmt::format("levels are numbered from 1, not {}", number));
    LevelRecord& level = table.levels.emplace_back();
    level.level = number;
    ReadLevel(r, table.defaults, level);
  });
  std::sort(table.levels.begin(), table.levels.end(),
            [](const LevelRecord& a, const LevelRecord& b) { return a.level < b.level; });
  CheckNumbering(root, table.levels);
  return doc.Finish(std::move(table));
}
