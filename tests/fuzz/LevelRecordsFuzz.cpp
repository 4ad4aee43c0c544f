#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "levelflow/LevelRecords.h"

#include <cmath>

// The input is the level file of every mode in turn.
int FuzzLevelRecords(const uint8_t* data, size_t size) {
  FuzzQuiet();
  for (int mode = 1; HasLevelRecords(mode); ++mode) {
    const std::string name = LevelFileName(mode);
    WriteScratch(name, data, size);
    const auto table = LoadLevelTable(mode);
    CheckNamed(table.problems, name);
    FuzzCheck(table.value.has_value() == table.problems.empty(), "a value with problems, or none without");
    if (!table) continue;
    FuzzCheck(table->mode == mode, "a table of another mode");
    for (size_t i = 0; i < table->levels.size(); ++i) {
      const LevelRecord& level = table->levels[i];
      FuzzCheck(level.level == static_cast<int>(i) + 1, "levels not numbered from 1 without gaps");
      FuzzCheck(table->Find(level.level) == &level, "Find misses a level");
      FuzzCheck(std::isfinite(level.timeLimit) && level.timeLimit >= 1 && level.timeLimit <= 3600,
                "a time limit out of its range");
    }
    FuzzCheck(table->Find(0) == nullptr && table->Find(static_cast<int>(table->levels.size()) + 1) == nullptr,
              "Find gives a level past the table");
  }
  return 0;
}
