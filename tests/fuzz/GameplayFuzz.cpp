/*
 * Runs one input through the mission flow settings loader and checks the delays, win coins, level
 * count and rate-us levels it accepts; FuzzMissionFlow also calls FuzzGameplay before its own
 * shop.json check.
 */
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "levelflow/MissionFlowData.h"

#include <cmath>

namespace {

void CheckSettings(const MissionFlowSettings& s) {
  for (float delay : {s.gameCompleteDelay, s.gameFailDelay, s.startDisplayDelay})
    FuzzCheck(std::isfinite(delay) && delay >= 0 && delay <= 60, "a delay out of its range");
  FuzzCheck(s.gameWinCoins >= 0, "negative win coins");
  FuzzCheck(s.gameTotallLevels >= 1, "no levels");
  for (int level : s.rateUsLevels) FuzzCheck(level >= 1 && level <= 999, "a rate-us level out of range");
}

} // namespace

// The input is gameplay.json, through every loader that reads it.
int FuzzGameplay(const uint8_t* data, size_t size) {
  FuzzQuiet();
  // The loader takes no path: it reads this file because WriteScratch has made the scratch folder
  // the assets folder.
  WriteScratch("gameplay.json", data, size);
  const auto settings = LoadMissionFlowSettings();
  CheckNamed(settings.problems, "gameplay.json");
  FuzzCheck(settings.value.has_value() == settings.problems.empty(), "settings with problems, or none without");
  if (settings) CheckSettings(*settings);
  return 0;
}
