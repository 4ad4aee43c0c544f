// The menus' data files: the shipped ones load cleanly; a bad entry is one line naming the file,
// the entry and the field, and no table is handed back.
#include "menus/MenuData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using engine::data::Document;

// Loads the shipped menu tables, then feeds broken JSON to the readers and checks the problems
// they report. A result tests true when it holds a table, and otherwise its problems say why. The
// reward days are read against the number of guns in the shop, so the shop table has to load
// first.
TEST(MenuData, ShippedFilesLoad) {
  auto menu = menus::LoadMenuTable();
  EXPECT_TRUE(menu) << (menu.problems.empty() ? "" : menu.problems.front());
  auto shop = menus::LoadGunShopTable();
  ASSERT_TRUE(shop) << (shop.problems.empty() ? "" : shop.problems.front());
  EXPECT_EQ(shop->guns.size(), 18u);
  EXPECT_EQ(shop->guns.front().prefId, "0") << "the pistol is everyone's";
  auto days = menus::LoadRewardDays(static_cast<int>(shop->guns.size()));
  ASSERT_TRUE(days) << (days.problems.empty() ? "" : days.problems.front());
  EXPECT_EQ(days->size(), 7u);
}

// A valid gun that the bad cases edit by exact substring and fixed length, so its spelling and
// spacing matter: `"price": 0, ` is 12 characters. If a substring isn't found, replace throws.
constexpr const char* kGun = R"({"weapon": 1, "prefId": "0", "name": "Pistol", "desc": "d", "price": 0, )"
                             R"("stats": {"damage": 0.1, "power": 0.2, "accuracy": 0.3, "range": 0.4}})";

std::string Shop(const std::string& guns) {
  return R"({"gunShop": {"successMessage": "ok", "failMessage": "no", "popUpDelay": 2, "barSpeed": 0.7, "guns": [)" +
         guns + "]}}";
}

TEST(MenuData, BadEntriesNameFileEntryAndField) {
  struct Case {
    const char* what;
    std::string text;
    std::string problem; // a part of the one line
  };
  std::string misspelt = kGun;
  misspelt.replace(misspelt.find("\"desc\""), 6, "\"decs\"");
  std::string noPrice = kGun;
  noPrice.replace(noPrice.find("\"price\": 0, "), 12, "");
  // Weapon 3 straight after weapon 1 leaves 2 out, which breaks the run of keys.
  std::string secondGun = kGun;
  secondGun.replace(secondGun.find("\"weapon\": 1"), 11, "\"weapon\": 3");
  const Case cases[] = {
      {"misspelt field", Shop(misspelt), "shop.json: gunShop.guns[weapon=1]: decs: unknown field"},
      {"missing price", Shop(noPrice), "shop.json: gunShop.guns[weapon=1]: price: missing"},
      {"a gap in the weapons", Shop(std::string(kGun) + "," + secondGun), "shop.json: gunShop: guns: keys must run"},
      {"no guns", Shop(""), "shop.json: gunShop: guns: the shop needs at least one gun"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto shop = menus::ReadGunShopTable(Document::Parse(c.text, "shop.json"));
    EXPECT_FALSE(shop);
    // Looks through the whole list, because one edit can cause two problems: "decs" is unknown and
    // "desc" is then missing.
    EXPECT_THAT(shop.problems, testing::Contains(testing::HasSubstr(c.problem)));
  }
}

TEST(MenuData, RewardDaysMustNameAShopGunAndRunInOrder) {
  struct Case {
    const char* text;
    std::string problem;
  };
  // Gun 18 is refused in a shop of 18, as guns are counted from 0 here and the last is 17.
  const Case cases[] = {
      {R"({"days": [{"day": 1, "gun": 18}]})", "rewards.json: days[day=1]: gun:"},
      {R"({"days": [{"day": 1}, {"day": 3}]})", "rewards.json: (top level): days: keys must run"},
      {R"({"days": [{"day": 1, "coin": 5}]})", "rewards.json: days[day=1]: coin: unknown field"},
      {R"({"days": []})", "the calendar needs at least one day"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto days = menus::ReadRewardDays(Document::Parse(c.text, "rewards.json"), 18);
    EXPECT_FALSE(days);
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(days.problems.empty());
    EXPECT_THAT(days.problems.front(), testing::HasSubstr(c.problem));
  }
}

} // namespace
