// The checkpoint chains of the level records: what a chain reads into, and each bad entry as one
// line naming the file, the entry and the field.
#include "levelcontrol/CheckpointRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

engine::data::Result<CheckpointTable> Read(const std::string& checkpoints, const std::string& extra = "") {
  return ReadCheckpoints(engine::data::Document::Parse(
      R"({ "mode": 2, "name": "Episode 2", "levels": [ { "level": 1, "timeLimit": 90 },
         { "level": 4, "timeLimit": 120, "start": { "pos": [0, 0, 0] }, "checkpoints": )" +
          checkpoints + "}" + extra + "] }",
      "levels/mode2.json"));
}

TEST(CheckpointRecords, AChainReadsItsCheckpointsAndLeavesTheRestOfTheRecord) {
  auto table = Read(R"([
      { "pos": [1, 0, 2], "spawns": [{ "kind": "shotgun", "pos": [3, 0, 4], "yaw": 90, "delay": 2 },
                                     { "kind": "random", "pos": [5, 0, 4] }] },
      { "pos": [9, 0, 9], "kills": 5,
        "waves": { "kinds": ["pistol", "bomber"], "points": [{ "pos": [1, 0, 1], "hunt": true }, { "pos": [2, 0, 1] }],
                   "perWave": 2, "max": 4, "delay": 1 },
        "patrol": { "kind": "pistol", "pos": [0, 0, 30], "keepAlive": 1, "max": 2, "radius": 8 } } ])");
  ASSERT_TRUE(table) << table.problems.front();
  ASSERT_EQ(table->levels.size(), 1u) << "only levels with a chain";
  const LevelCheckpoints& level = *table->Find(4);
  ASSERT_EQ(level.checkpoints.size(), 2u);
  const Checkpoint& first = level.checkpoints[0];
  EXPECT_EQ(first.kills, 2) << "by default every enemy it brings";
  EXPECT_EQ(first.spawns[0].kind, CheckpointKind::Shotgun);
  EXPECT_EQ(first.spawns[0].pos, glm::vec3(3, 0, 4));
  EXPECT_EQ(first.spawns[0].yaw, 90);
  EXPECT_EQ(first.spawns[0].delay, 2);
  EXPECT_EQ(first.spawns[1].kind, CheckpointKind::Random);
  const Checkpoint& second = level.checkpoints[1];
  ASSERT_TRUE(second.waves && second.patrol);
  EXPECT_EQ(second.waves->kinds, (std::vector{CheckpointKind::Pistol, CheckpointKind::Bomber}));
  EXPECT_TRUE(second.waves->points[0].hunt);
  EXPECT_EQ(second.waves->max, 4);
  EXPECT_EQ(second.patrol->radius, 8);
  EXPECT_EQ(second.spawnTotal(), 6);
  EXPECT_EQ(second.kills, 5);
  EXPECT_EQ(level.enemies(), 7);
  EXPECT_EQ(table->Find(1), nullptr);
}

TEST(CheckpointRecords, BadEntriesAreReportedByFileEntryAndField) {
  struct Case {
    std::string checkpoints, problem;
  };
  const std::string spawn = R"("spawns": [{ "kind": "pistol", "pos": [0, 0, 0] }])";
  const Case cases[] = {
      {"[]", "levels/mode2.json: levels[level=4]: checkpoints: an empty chain (leave the field out)"},
      {R"([{ "pos": [0, 0, 0] }])", "levels/mode2.json: levels[level=4].checkpoints[0]: spawns: the checkpoint brings "
                                    "no enemy (spawns, waves or patrol)"},
      {R"([{ "pos": [0, 0, 0], "kills": 2, )" + spawn + "}]",
       "levels/mode2.json: levels[level=4].checkpoints[0]: kills: 2, but the checkpoint brings 1 enemies"},
      {R"([{ "pos": [0, 0, 0], "spawns": [{ "kind": "tank", "pos": [0, 0, 0] }] }])", "kind"},
      {R"([{ "pos": [0, 0, 0], "kils": 1, )" + spawn + "}]", "kils: unknown field"},
      {R"([{ "pos": [0, 0, 0], "waves": { "kinds": ["random"], "points": [{ "pos": [0, 0, 0] }] } }])",
       "'random' is not an enemy kind"},
      {R"([{ "pos": [0, 0, 0], "waves": { "kinds": [], "points": [{ "pos": [0, 0, 0] }] } }])",
       "kinds: waves of no enemy kind"},
      {R"([{ "pos": [0, 0, 0], "waves": { "kinds": ["pistol"], "points": [{ "pos": [0, 0, 0] }], "perWave": 2 } }])",
       "perWave: 2 a wave, but 1 points"},
      {R"([{ "pos": [0, 0, 0], "patrol": { "kind": "random", "pos": [0, 0, 0] } }])",
       "patrol: kind: random is a choice of single spawns only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checkpoints);
    auto table = Read(c.checkpoints);
    EXPECT_FALSE(table);
    ASSERT_FALSE(table.problems.empty());
    EXPECT_NE(table.problems.front().find(c.problem), std::string::npos) << table.problems.front();
  }
}

TEST(CheckpointRecords, ShippedChainsLoad) {
  for (int mode = 1; mode <= 3; ++mode) {
    auto table = LoadCheckpoints(mode);
    EXPECT_TRUE(table) << (table.problems.empty() ? "" : table.problems.front());
  }
}

} // namespace
