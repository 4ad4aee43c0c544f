#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "levelflow/MissionFlowData.h"

// The input is both the mission flow's file and the shop's: each loader reads its part.
int FuzzMissionFlow(const uint8_t* data, size_t size) {
  FuzzGameplay(data, size);
  WriteScratch("shop.json", data, size);
  const auto awards = LoadGunAwards();
  CheckNamed(awards.problems, "shop.json");
  FuzzCheck(awards.value.has_value() == awards.problems.empty(), "awards with problems, or none without");
  if (awards)
    for (const GunAward& award : *awards) FuzzCheck(award.weapon >= 1 && award.weapon <= 18, "an award of no gun");
  return 0;
}
