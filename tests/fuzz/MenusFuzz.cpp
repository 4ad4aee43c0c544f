/*
 * Parses the same bytes in memory as three menu files and checks each table that loads. Consistent
 * first tests that a result has either a value or problems, and its answer decides whether the
 * table's own check may run. The shop comes before the rewards because its gun count is an
 * argument of the reward reader and the bound in CheckDays. No scratch file is written.
 */
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "menus/MenuData.h"

#include <cmath>
#include <string_view>

namespace {

using engine::data::Document;

// True means the caller may dereference the result. A load that failed with properly named
// problems is a normal outcome and gives false.
template <typename T> bool Consistent(const engine::data::Result<T>& result, std::string_view file) {
  CheckNamed(result.problems, file);
  FuzzCheck(result.value.has_value() == result.problems.empty(), "a table with problems, or none without");
  return result.value.has_value();
}

// The screens index episodes, guns and days by place: keys must be 1, 2, 3, ...
void CheckMenu(const menus::MenuTable& t) {
  for (size_t i = 0; i < t.episodes.size(); ++i)
    FuzzCheck(t.episodes[i].mode == static_cast<int>(i) + 1, "an episode out of its place");
  FuzzCheck(t.levelsPerEpisode >= 1, "an episode of no levels");
}

void CheckShop(const menus::GunShopTable& t) {
  FuzzCheck(!t.guns.empty(), "a shop of no guns");
  for (size_t i = 0; i < t.guns.size(); ++i) {
    const menus::GunRecord& g = t.guns[i];
    FuzzCheck(g.weapon == static_cast<int>(i) + 1, "a gun out of its place");
    for (float bar : {g.damage, g.power, g.accuracy, g.range})
      FuzzCheck(std::isfinite(bar) && bar >= 0 && bar <= 1, "a stat bar past its ends");
  }
}

void CheckDays(const std::vector<menus::RewardDayRecord>& days, int shopGuns) {
  FuzzCheck(!days.empty(), "a calendar of no days");
  for (size_t i = 0; i < days.size(); ++i) {
    FuzzCheck(days[i].day == static_cast<int>(i) + 1, "a day out of its place");
    // Valid guns run from 0 to shopGuns - 1, so with 18 guns 17 is the highest. The max keeps 0
    // acceptable even for a count of 0.
    FuzzCheck(days[i].gun >= 0 && days[i].gun < std::max(shopGuns, 1), "a reward of a gun the shop lacks");
  }
}

} // namespace

// The input is menu.json, shop.json's gun shop and rewards.json in turn; the calendar is checked
// against the input's own shop when that loads, else against the shipped shop's 18 guns.
int FuzzMenus(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto menu = menus::ReadMenuTable(Document::Parse(text, "menu.json"));
  if (Consistent(menu, "menu.json")) CheckMenu(*menu);
  const auto shop = menus::ReadGunShopTable(Document::Parse(text, "shop.json"));
  // Stays at 18 when the input is no valid shop, so the rewards reader still gets a usable count
  // for inputs that are only a calendar.
  int shopGuns = 18;
  if (Consistent(shop, "shop.json")) {
    CheckShop(*shop);
    shopGuns = static_cast<int>(shop->guns.size());
  }
  const auto days = menus::ReadRewardDays(Document::Parse(text, "rewards.json"), shopGuns);
  if (Consistent(days, "rewards.json")) CheckDays(*days, shopGuns);
  return 0;
}
