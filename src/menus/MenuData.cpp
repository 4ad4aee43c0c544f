/*
 * Turns the menu, shop and reward documents into typed tables. A Load function opens its asset and
 * passes the document to the matching Read function, which fills a local table field by field and
 * gives it to Finish as its last step. Small readers fill one section each through a reference,
 * and range or order problems are noted on the Record rather than returned, so reading goes on
 * after them. List entries take their number from the list key, and CheckNumberedInOrder then
 * confirms that place and number agree.
 */
#include "menus/MenuData.h"

#include "platform/data/Assets.h"

#include <algorithm>
#include <utility>

namespace menus {

namespace {
using engine::data::Range;
using engine::data::Record;

constexpr Range kFraction{0, 1};
constexpr Range kSeconds{0, 60};
constexpr Range kAmount{0, 1000000};

// Records keyed 1, 2, 3, ... whose place is their key less one (episode buttons, shop index, day).
template <typename Rec>
void CheckNumberedInOrder(Record r, std::string_view field, const std::vector<Rec>& records, int Rec::*key) {
  // Keys 1, 3 fail at the second place, which expects 2, and so does a repeated 1, 1. Only the
  // first mismatch is reported, since one gap shifts the keys after it. An empty list passes, so
  // lists that need an entry are tested separately.
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].*key != static_cast<int>(i) + 1) {
      r.Problem(field, "keys must run 1, 2, 3, ... in order");
      return;
    }
}

void ReadConsent(Record r, ConsentTable& out) {
  r.Required("text", out.text);
  r.Required("privacyPolicyLink", out.privacyPolicyLink);
  r.Required("termConditionsLink", out.termConditionsLink);
  r.Required("nextSceneIndex", out.nextSceneIndex, Range{0, 100});
}

void ReadMainMenu(Record r, MainMenuValues& out) {
  r.Required("assignCoinsOnStart", out.assignCoinsOnStart);
  r.Required("coins", out.coins, kAmount);
  r.Required("clearAllPreferences", out.clearAllPreferences);
  r.Required("moreAppsUrl", out.moreAppsUrl);
  r.Required("privacyPolicyUrl", out.privacyPolicyUrl);
}

void ReadMissionSelection(Record r, MissionSelectionValues& out) {
  r.Required("useFading", out.useFading);
  // Zero lies outside the range: MissionSelection::Fade divides the elapsed time by its fade time.
  r.Required("fadeTime", out.fadeTime, Range{0.01, 10});
  r.Required("imageSelectDelay", out.imageSelectDelay, kSeconds);
  r.Required("useTypingEffect", out.useTypingEffect);
  r.Required("typingDelay", out.typingDelay, Range{0, 1});
  r.Required("assignEpisodes", out.assignEpisodes, Range{0, 3});
}

void ReadGun(Record r, int weapon, GunRecord& gun) {
  // The number comes from the list key handed in by the caller, not from a field of the record.
  gun.weapon = weapon;
  r.Required("prefId", gun.prefId);
  r.Required("name", gun.name);
  r.Required("desc", gun.desc);
  r.Required("price", gun.price, kAmount);
  r.Optional("spin", gun.spin);
  Record stats = r.Object("stats");
  // The stats are fractions because the shop's bars use such values as fill targets, where 1 is a
  // full bar.
  stats.Required("damage", gun.damage, kFraction);
  stats.Required("power", gun.power, kFraction);
  stats.Required("accuracy", gun.accuracy, kFraction);
  stats.Required("range", gun.range, kFraction);
}
} // namespace

engine::data::Result<MenuTable> ReadMenuTable(engine::data::Document doc) {
  MenuTable table;
  Record root = doc.Root();
  ReadConsent(root.Object("consent"), table.consent);
  ReadMainMenu(root.Object("mainMenu"), table.mainMenu);
  // The reference from emplace_back is good only within this call; the next entry may make the
  // vector reallocate.
  root.List("episodes", "mode", [&](Record r, int mode) {
    EpisodeRecord& e = table.episodes.emplace_back();
    e.mode = mode;
    r.Required("title", e.title);
    r.Required("status", e.status);
  });
  CheckNumberedInOrder(root, "episodes", table.episodes, &EpisodeRecord::mode);
  ReadMissionSelection(root.Object("missionSelection"), table.missionSelection);
  root.Required("levelsPerEpisode", table.levelsPerEpisode, Range{1, 60});
  return doc.Finish(std::move(table));
}

engine::data::Result<GunShopTable> ReadGunShopTable(engine::data::Document doc) {
  GunShopTable shop;
  doc.Root().Skip("gunAwards"); // the mission flow's award loader reads it
  Record r = doc.Root().Object("gunShop");
  r.Required("successMessage", shop.successMessage);
  r.Required("failMessage", shop.failMessage);
  r.Required("popUpDelay", shop.popUpDelay, kSeconds);
  // The lower bound keeps the bars moving: GunSelection multiplies its speed by the frame time to
  // get the step, and a speed of zero would leave them still.
  r.Required("barSpeed", shop.barSpeed, Range{0.01, 100});
  r.List("guns", "weapon", [&](Record gun, int weapon) { ReadGun(gun, weapon, shop.guns.emplace_back()); });
  CheckNumberedInOrder(r, "guns", shop.guns, &GunRecord::weapon); // shop index = weapon number - 1
  // GunSelection opens on index 0, so an empty shop is reported as a problem here; the order check
  // above lets it through.
  if (shop.guns.empty()) r.Problem("guns", "the shop needs at least one gun");
  return doc.Finish(std::move(shop));
}

engine::data::Result<std::vector<RewardDayRecord>> ReadRewardDays(engine::data::Document doc, int shopGuns) {
  std::vector<RewardDayRecord> days;
  Record root = doc.Root();
  root.List("days", "day", [&](Record r, int day) {
    // The record starts with the defaults of RewardDayRecord, and everything except the day number
    // is read as optional.
    RewardDayRecord& d = days.emplace_back();
    d.day = day;
    r.Optional("dayName", d.dayName);
    r.Optional("coins", d.coins, kAmount);
    r.Optional("grenades", d.grenades, kAmount);
    r.Optional("injections", d.injections, kAmount);
    r.Optional("drinks", d.drinks, kAmount);
    // The last valid shop index is one less than the gun count: 8 guns allow 0 to 7. The max keeps
    // the upper bound from dropping to -1 when the count is 0.
    r.Optional("gun", d.gun, Range{0, static_cast<double>(std::max(shopGuns - 1, 0))});
  });
  CheckNumberedInOrder(root, "days", days, &RewardDayRecord::day);
  if (days.empty()) root.Problem("days", "the calendar needs at least one day");
  return doc.Finish(std::move(days));
}

engine::data::Result<MenuTable> LoadMenuTable() { return ReadMenuTable(engine::OpenAsset("menu.json")); }
engine::data::Result<GunShopTable> LoadGunShopTable() { return ReadGunShopTable(engine::OpenAsset("shop.json")); }
// The gun count has to be known first, so the shop table is loaded before the reward days.
engine::data::Result<std::vector<RewardDayRecord>> LoadRewardDays(int shopGuns) {
  return ReadRewardDays(engine::OpenAsset("rewards.json"), shopGuns);
}

} // namespace menus
