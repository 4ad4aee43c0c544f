/*
 * Writes the same input as the level file of one mode after another, loads each and checks what
 * comes out. A load that reports problems must give no table, and the loop then goes on to the
 * next mode. An accepted table has its numbering and its Find lookup checked first, then
 * CheckLevel goes through the contents of each level. The mode is passed along because some rules
 * depend on it.
 */
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "levelflow/LevelRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The limit holds per axis, height included, so a point at (1000, -1000, 1000) still passes.
bool OnGround(const glm::vec3& v) { return Finite(v) && glm::all(glm::lessThanEqual(glm::abs(v), glm::vec3(1000))); }
bool Placed(const LevelPoint& p) { return OnGround(p.pos) && std::abs(p.yaw) <= 360; }

// What the gameplay scene's builder takes as it is: points in the place, a wave it can draw, the
// intro and the bomb exactly where they are used, trigger volumes of some size.
void CheckLevel(const LevelRecord& level, int mode) {
  FuzzCheck(std::isfinite(level.timeLimit) && level.timeLimit >= 1 && level.timeLimit <= 3600,
            "a time limit out of its range");
  FuzzCheck(Placed(level.start), "a start outside the place");
  FuzzCheck(!level.enemies.empty() && std::ranges::all_of(level.enemies, Placed), "a level of no enemy in the place");
  FuzzCheck(!level.waveKinds.empty(), "a wave of no kind");
  for (const std::string& kind : level.waveKinds)
    FuzzCheck(std::ranges::find(kEnemyKindNames, kind) != std::end(kEnemyKindNames), "a wave of an unknown kind");
  // The first half ties presence to PlaysIntro in both directions; the second looks into the point
  // only when there is one, so an absent intro is not dereferenced.
  FuzzCheck(level.cutScene.has_value() == PlaysIntro(level.level) && (!level.cutScene || Placed(*level.cutScene)),
            "an intro point where none plays, or none where one does");
  FuzzCheck(level.bomb.has_value() == (mode == 3) && (!level.bomb || Placed(*level.bomb)),
            "a bomb outside bomb defuse, or none in it");
  for (const LevelProp& prop : level.props)
    FuzzCheck(OnGround(prop.pos) && std::abs(prop.yaw) <= 360, "a prop outside the place");
  for (const LevelPickup& pickup : level.pickups)
    FuzzCheck(OnGround(pickup.pos) && static_cast<int>(pickup.kind) >= 0 && static_cast<int>(pickup.kind) <= 2,
              "a pickup of no kind or outside the place");
  // A size of 0.1 on each axis is the smallest accepted, while a listen range of 0 is allowed. NaN
  // fails these comparisons, so neither field needs an isfinite test.
  for (const LevelChargeTrigger& t : level.chargeTriggers)
    FuzzCheck(OnGround(t.pos) && glm::all(glm::greaterThanEqual(t.size, glm::vec3(0.1f))) && t.listenRange >= 0 &&
                  t.listenRange <= 500,
              "a charge trigger of no size");
}

// The place's name becomes a file name of environments/.
bool PlainName(const std::string& name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    // isalnum is undefined for negative values, which a byte above 127 becomes where char is
    // signed, hence the cast. Dots and slashes are refused, so a name such as ../x cannot lead out
    // of the folder.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

} // namespace

// The input is the level file of every mode in turn.
int FuzzLevelRecords(const uint8_t* data, size_t size) {
  FuzzQuiet();
  // Stops at the first mode without level records, so modes must be numbered from 1 without a gap
  // to be reached.
  for (int mode = 1; HasLevelRecords(mode); ++mode) {
    const std::string name = LevelFileName(mode);
    WriteScratch(name, data, size);
    const auto table = LoadLevelTable(mode);
    CheckNamed(table.problems, name);
    FuzzCheck(table.value.has_value() == table.problems.empty(), "a value with problems, or none without");
    if (!table) continue;
    FuzzCheck(table->mode == mode, "a table of another mode");
    FuzzCheck(PlainName(table->environment), "a place name that is not a plain word");
    for (size_t i = 0; i < table->levels.size(); ++i) {
      const LevelRecord& level = table->levels[i];
      FuzzCheck(level.level == static_cast<int>(i) + 1, "levels not numbered from 1 without gaps");
      // Compares addresses: Find must return the element of this table, not an equal record. For
      // index 3 the level is 4 and Find(4) must give &levels[3].
      FuzzCheck(table->Find(level.level) == &level, "Find misses a level");
      CheckLevel(level, mode);
    }
    // Probes just outside both ends: with 5 levels, Find(0) and Find(6) must both give null.
    FuzzCheck(table->Find(0) == nullptr && table->Find(static_cast<int>(table->levels.size()) + 1) == nullptr,
              "Find gives a level past the table");
  }
  return 0;
}
