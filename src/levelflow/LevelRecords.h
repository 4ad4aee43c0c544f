#pragma once
// The level records of a mode, levels/mode<N>.json: what each level of modes 1 to 3 is made of.
// The gameplay scene's builder takes the record of the chosen level.
//
// To give levels more (start points, enemies, waves, cut scenes, bombs, checkpoints): add a named
// field or sub-record struct to LevelRecord, its default to LevelDefaults when levels share one,
// and one read function for it in LevelRecords.cpp, called from ReadLevel.

#include "platform/data/Document.h"

#include <optional>
#include <string>
#include <vector>

struct LevelRecord {
  int level = 0;
  float timeLimit = 0; // seconds on the level's countdown (GamePlayHandler.totallTime)
};

// What a record takes when it does not give the field itself.
struct LevelDefaults {
  std::optional<float> timeLimit;
};

struct LevelTable {
  int mode = 0;
  LevelDefaults defaults;
  std::vector<LevelRecord> levels; // levels 1 to levels.size(), in order

  const LevelRecord* Find(int level) const;
};

// Modes 1 and 2 (the story episodes) and 3 (bomb defuse) have level records; team deathmatch has
// an arena instead.
bool HasLevelRecords(int mode);
// "levels/mode1.json".
std::string LevelFileName(int mode);
// Reads the level records of `mode`: every level from 1 up, none twice, each with its time limit.
engine::data::Result<LevelTable> LoadLevelTable(int mode);
