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

// The input is both the mission flow's file and the shop's: each loader reads its part.
int FuzzMissionFlow(const uint8_t* data, size_t size) {
  FuzzQuiet();
  WriteScratch("gameplay.json", data, size);
  WriteScratch("shop.json", data, size);
  const auto settings = LoadMissionFlowSettings();
  CheckNamed(settings.problems, "gameplay.json");
  FuzzCheck(settings.value.has_value() == settings.problems.empty(), "settings with problems, or none without");
  if (settings) CheckSettings(*settings);
  const auto awards = LoadGunAwards();
  CheckNamed(awards.problems, "shop.json");
  FuzzCheck(awards.value.has_value() == awards.problems.empty(), "awards with problems, or none without");
  if (awards)
    for (const GunAward& award : *awards) FuzzCheck(award.weapon >= 1 && award.weapon <= 18, "an award of no gun");
  return 0;
}
