// The level records' loader: a whole record read field by field, the defaults a record may lean
// on, and a table of bad records, each refused with its file, level and field.
#include "levelflow/LevelRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds level files written as text to the level table loader and checks either the records that
// come out or the exact problem lines. Parse names the document after the mode's own file, which
// is why each expected problem starts with a path such as levels/mode1.json although nothing is
// read from disk. File wraps the record under test in an otherwise valid table, so a problem can
// be put down to that record. Good records are checked by value and bad ones by a refused result
// with its list of problems.
engine::data::Result<LevelTable> Parse(const std::string& text, int mode = 1) {
  engine::data::Document doc = engine::data::Document::Parse(text, LevelFileName(mode));
  return LoadLevelTable(doc, mode);
}

// A file of one level: `level` is the level record's text (its number is 2, a level without an
// intro), `defaults` the defaults' fields.
std::string File(const std::string& level, int mode = 1, const std::string& defaults = "") {
  // Level 1 is complete for its mode: it has the intro point that level 1 must have and, in mode
  // 3, the bomb as well. Any problem reported therefore comes from `level` or `defaults`. `level`
  // is pasted after a comma inside the array, so it may hold several records, as the case that
  // adds a level 3 does.
  return R"({"mode": )" + std::to_string(mode) + R"(, "environment": "desert", "defaults": {)" + defaults +
         R"(}, "levels": [{"level": 1, "timeLimit": 100, "start": {"pos": [0, 0, 0]}, "enemies": [{"pos": [1, 0, 1]}],
         "waveKinds": ["pistol"], "cutScene": {"pos": [0, 4, 0]})" +
         (mode == 3 ? R"(, "bomb": {"pos": [5, 0, 5]})" : "") + "}, " + level + "]}";
}

// Sets nearly every optional list so that one parse covers them. The second enemy leaves out its
// yaw on purpose, and the checkpoints are there to show that this loader accepts the field without
// reading it into the record.
constexpr const char* kGoodLevel = R"({"level": 2, "timeLimit": 170, "start": {"pos": [0, 0, -50], "yaw": 10},
  "enemies": [{"pos": [3, 0, 4], "yaw": 180}, {"pos": [-3, 0, 8]}], "waveKinds": ["pistol", "shotgun"],
  "props": [{"prop": "crate", "pos": [1, 0, 2], "yaw": 30}], "pickups": [{"kind": "drink", "pos": [0, 0, 3]}],
  "chargeTriggers": [{"pos": [0, 1.5, 10], "size": [6, 3, 6], "huntPlayer": true, "listenRange": 35}],
  "levelStartingText": "Hold the gate.", "checkpoints": [{"pos": [0, 0, 0], "kills": 2}]})";

TEST(LevelRecords, AWholeRecordIsReadAndTheCheckpointsLeftToTheirOwnLoader) {
  const auto table = Parse(File(kGoodLevel));
  // Stops the test here if the table was refused, since the lines below dereference it, and prints
  // the loader's problems as the reason.
  ASSERT_TRUE(table) << testing::PrintToString(table.problems);
  EXPECT_EQ(table->environment, "desert");
  const LevelRecord& l = *table->Find(2);
  EXPECT_EQ(l.timeLimit, 170);
  EXPECT_EQ(l.start.pos, glm::vec3(0, 0, -50));
  EXPECT_EQ(l.start.yaw, 10);
  ASSERT_EQ(l.enemies.size(), 2u);
  EXPECT_EQ(l.enemies[0].pos, glm::vec3(3, 0, 4));
  EXPECT_EQ(l.enemies[0].yaw, 180);
  // A yaw left out of the record reads as 0.
  EXPECT_EQ(l.enemies[1].yaw, 0);
  EXPECT_THAT(l.waveKinds, testing::ElementsAre("pistol", "shotgun"));
  // Level 2 has no intro and mode 1 no bomb, so both optional parts must stay unset instead of
  // holding a default point.
  EXPECT_FALSE(l.cutScene);
  EXPECT_FALSE(l.bomb);
  ASSERT_EQ(l.props.size(), 1u);
  EXPECT_EQ(l.props[0].prop, "crate");
  ASSERT_EQ(l.pickups.size(), 1u);
  EXPECT_EQ(l.pickups[0].kind, PickupKind::Drink);
  ASSERT_EQ(l.chargeTriggers.size(), 1u);
  EXPECT_EQ(l.chargeTriggers[0].size, glm::vec3(6, 3, 6));
  EXPECT_EQ(l.chargeTriggers[0].listenRange, 35);
  EXPECT_EQ(l.levelStartingText, "Hold the gate.");
  ASSERT_TRUE(table->Find(1)->cutScene) << "level 1 opens with the intro";
}

TEST(LevelRecords, ARecordMayLeaveItsTimeAndWavesToTheDefaults) {
  // Level 1 in the same file has its own 100 s and a lone pistol. The defaults of 200 s and
  // bomber, pistol differ from both, so the values found on level 2 can only have come from the
  // defaults.
  const auto table = Parse(File(R"({"level": 2, "start": {"pos": [0, 0, 0]}, "enemies": [{"pos": [1, 0, 1]}]})", 1,
                                R"("timeLimit": 200, "waveKinds": ["bomber", "pistol"])"));
  ASSERT_TRUE(table) << testing::PrintToString(table.problems);
  EXPECT_EQ(table->Find(2)->timeLimit, 200);
  EXPECT_THAT(table->Find(2)->waveKinds, testing::ElementsAre("bomber", "pistol"));
}

TEST(LevelRecords, ABadRecordIsRefusedWithItsFileLevelAndField) {
  // The shared parts from which the cases are put together. `start` has everything required but
  // enemies, and `one` adds a single enemy and brings its own leading comma, so a case leaves out
  // or replaces just the part it is about.
  const std::string start = R"("timeLimit": 100, "start": {"pos": [0, 0, 0]}, "waveKinds": ["pistol"])";
  const std::string one = R"(, "enemies": [{"pos": [1, 0, 1]}])";
  const struct {
    const char* what;
    int mode;
    std::string level;
    // The whole line expected: file, then the path to the record, then the field and what is wrong
    // with it. Levels are named by their number, as in levels[level=2], while entries inside a
    // level go by index, as in enemies[0]. A missing field is reported on the record that should
    // hold it.
    std::string problem;
  } cases[] = {
      {"no enemies", 1, R"({"level": 2, )" + start + R"(, "enemies": []})",
       "levels/mode1.json: levels[level=2]: enemies: empty (a level needs at least one enemy)"},
      {"no enemy list", 1, R"({"level": 2, )" + start + "}", "levels/mode1.json: levels[level=2]: enemies: missing"},
      {"an enemy without a point", 1, R"({"level": 2, )" + start + R"(, "enemies": [{"yaw": 3}]})",
       "levels/mode1.json: levels[level=2].enemies[0]: pos: missing"},
      {"no start", 2, R"({"level": 2, "timeLimit": 100, "waveKinds": ["pistol"])" + one + "}",
       "levels/mode2.json: levels[level=2]: start: missing"},
      {"a start far off the map", 1,
       R"({"level": 2, "timeLimit": 100, "start": {"pos": [0, 0, 5000]}, "waveKinds": ["pistol"])" + one + "}",
       "levels/mode1.json: levels[level=2].start: pos: expected [x, y, z] from -1000 to 1000, got [0,0,5000]"},
      {"an unknown enemy kind", 1,
       R"({"level": 2, "timeLimit": 100, "start": {"pos": [0, 0, 0]}, "waveKinds": ["pistol", "tank"])" + one + "}",
       "levels/mode1.json: levels[level=2]: waveKinds: \"tank\" is no enemy kind (pistol, shotgun or bomber)"},
      {"an empty wave", 1, R"({"level": 2, "timeLimit": 100, "start": {"pos": [0, 0, 0]}, "waveKinds": [])" + one + "}",
       "levels/mode1.json: levels[level=2]: waveKinds: empty (a wave needs at least one kind)"},
      {"an intro level without its point", 1,
       R"({"level": 2, )" + start + one + R"(}, {"level": 3, )" + start + one + "}",
       "levels/mode1.json: levels[level=3]: cutScene: missing (level 3 opens with the intro)"},
      {"an intro point on a level without one", 1,
       R"({"level": 2, )" + start + one + R"(, "cutScene": {"pos": [0, 4, 0]}})",
       "levels/mode1.json: levels[level=2]: cutScene: only levels 1, 3, 7 and 9 open with the intro"},
      {"a bomb level without its bomb", 3, R"({"level": 2, )" + start + one + "}",
       "levels/mode3.json: levels[level=2]: bomb: missing (mode 3 needs one)"},
      {"a bomb in a story level", 2, R"({"level": 2, )" + start + one + R"(, "bomb": {"pos": [0, 0, 0]}})",
       "levels/mode2.json: levels[level=2]: bomb: only bomb-defuse levels (mode 3) have a bomb"},
      {"a pickup of no kind", 1,
       R"({"level": 2, )" + start + one + R"(, "pickups": [{"kind": "medikit", "pos": [0, 0, 0]}]})",
       "levels/mode1.json: levels[level=2].pickups[0]: kind: expected one of injection, drink, grenade, got "
       "\"medikit\""},
      {"a misspelt field", 1, R"({"level": 2, )" + start + one + R"(, "levelStartngText": "Go"})",
       "levels/mode1.json: levels[level=2]: levelStartngText: unknown field (did you mean levelStartingText?)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The mode goes to both helpers so that the text, the file name and the mode's rules agree.
    // For mode 3 it also gives level 1 its bomb, leaving level 2's missing bomb as the only
    // problem.
    const auto table = Parse(File(c.level, c.mode), c.mode);
    EXPECT_FALSE(table);
    // Matches a list of exactly one line, so a second problem that merely follows from the first
    // would fail the case too.
    EXPECT_THAT(table.problems, testing::ElementsAre(c.problem));
  }
}

TEST(LevelRecords, ThePlaceIsNamedNeverPathed) {
  for (const char* name : {"../../etc/passwd", "", "desert camp"}) {
    SCOPED_TRACE(name);
    std::string text = File(kGoodLevel);
    // The quoted word is 8 characters long, 6 letters and 2 quotes. The first match is the
    // environment field, because File writes it ahead of the levels.
    text.replace(text.find("\"desert\""), 8, std::string("\"") + name + "\"");
    const auto table = Parse(text);
    EXPECT_FALSE(table);
    // The name is repeated in the message just as it was given. Only this part is compared, so the
    // rest of the line may change without breaking the test.
    EXPECT_THAT(table.problems, testing::ElementsAre(testing::HasSubstr("environment: \"" + std::string(name) +
                                                                        "\" is not a place name")));
  }
}

} // namespace
