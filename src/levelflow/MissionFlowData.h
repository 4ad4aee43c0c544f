#pragma once
// The mission flow's rules as data: its scene values and the rate-us levels (gameplay.json
// "missionFlow"), and the guns levels award on success (shop.json "gunAwards").

#include "platform/data/Document.h"

#include <string>
#include <vector>

struct MissionFlowSettings {
  int gameWinCoins = 0;
  float gameCompleteDelay = 0, gameFailDelay = 0, startDisplayDelay = 0;
  int gameTotallLevels = 0;
  std::vector<int> rateUsLevels; // a success here asks for a rating until the player has rated
};

// A gun a level gives on success, once: `weapon` is its number (GameManager.selectedWeapon),
// `image` the picture the award panel shows.
struct GunAward {
  int level = 0;
  int weapon = 0;
  std::string name; // the weapon's own name ("Carbine")
  std::string image;
};

engine::data::Result<MissionFlowSettings> LoadMissionFlowSettings();
// Awards keyed by level; the data names the weapon ("Carbine").
engine::data::Result<std::vector<GunAward>> LoadGunAwards();
