/*
 * Fills plain structs from two JSON assets, one for the flow's settings and one for the guns that
 * levels award. Both loaders work alike: they open the document, name each expected field together
 * with its destination and the values it may take, and pass the filled object to Finish, whose
 * Result goes back to the caller.
 */
#include "levelflow/MissionFlowData.h"

#include "platform/data/Assets.h"

namespace {

using engine::data::Range;
using engine::data::Record;

constexpr Range kDelays{0, 60};
// Levels count from 1, so a 0 in gameTotallLevels or rateUsLevels falls outside the range.
constexpr Range kLevelNumbers{1, 999};

// The weapons by number, as the weapon inventory orders them (0 is empty hands).
constexpr std::pair<std::string_view, int> kWeapons[] = {
    {"Unarm", 0},    {"Pistol", 1},  {"Thumber", 2},  {"Carbine", 3}, {"Smg", 4},      {"Smg2", 5},  {"ShotGUn", 6},
    {"Shotgun2", 7}, {"SCRifle", 8}, {"AmrRifle", 9}, {"HMG", 10},    {"Blaster", 11}, {"M64C", 12}, {"CQ16", 13},
    {"Slugger", 14}, {"PDR", 15},    {"QK", 16},      {"Sniper", 17}, {"MiniGun", 18}};

} // namespace

engine::data::Result<MissionFlowSettings> LoadMissionFlowSettings() {
  engine::data::Document doc = engine::OpenAsset("gameplay.json");
  MissionFlowSettings s;
  Record flow = doc.Root().Object("missionFlow");
  flow.Required("gameWinCoins", s.gameWinCoins, Range{0, 1e6});
  flow.Required("gameCompleteDelay", s.gameCompleteDelay, kDelays);
  flow.Required("gameFailDelay", s.gameFailDelay, kDelays);
  flow.Required("startDisplayDelay", s.startDisplayDelay, kDelays);
  flow.Required("gameTotallLevels", s.gameTotallLevels, kLevelNumbers);
  flow.Required("rateUsLevels", s.rateUsLevels, kLevelNumbers);
  return doc.Finish(std::move(s));
}

engine::data::Result<std::vector<GunAward>> LoadGunAwards() {
  engine::data::Document doc = engine::OpenAsset("shop.json");
  std::vector<GunAward> awards;
  doc.Root().Skip("gunShop"); // the gun shop's own loader reads it
  doc.Root().List("gunAwards", "level", [&](Record r, int level) {
    // The reference holds only until the next emplace_back, so it must not outlive this callback.
    GunAward& award = awards.emplace_back();
    award.level = level;
    // "Unarm" is a legal name in the table, so 0 needs its own check. 0 is also the field's
    // initial value, hence the test runs only once Required has returned true.
    if (r.Required("weapon", award.weapon, kWeapons) && award.weapon == 0)
      r.Problem("weapon", "Unarm is no gun to award");
    for (const auto& [name, number] : kWeapons)
      if (number == award.weapon) award.name = name;
    r.Required("image", award.image);
  });
  return doc.Finish(std::move(awards));
}
