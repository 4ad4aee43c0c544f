// The save format: what GameManager's operations leave in the store file, by the stored key names
// and value kinds every player's progress is kept under, read straight from the file.

#include "StateTest.h"

#include <functional>

namespace {

using store_test::RawRows;

// The rows of `after` that differ from `before`; a row that went away shows as "".
RawRows Changed(const RawRows& before, const RawRows& after) {
  RawRows changed;
  for (const auto& [key, value] : after)
    if (auto it = before.find(key); it == before.end() || it->second != value) changed[key] = value;
  for (const auto& [key, value] : before)
    if (!after.contains(key)) changed[key] = "";
  return changed;
}

struct FormatCase {
  const char* operation;
  std::function<void(GameManager&)> act;
  RawRows rows;        // the rows it changes
  bool flushes = true; // false: they reach the file with the next flush
};

TEST_F(StateOnDiskTest, EachOperationWritesItsKeysUnderTheirStoredNames) {
  // In order, on one store: each case starts from what the ones before left.
  const FormatCase cases[] = {
      {"SetCoins", [](GameManager& g) { g.SetCoins(300); }, {{"Coins", "i:300"}}},
      {"DeductCoins", [](GameManager& g) { g.DeductCoins(120); }, {{"Coins", "i:180"}}},
      {"SetCoinsOnStart",
       [](GameManager& g) { g.SetCoinsOnStart(2000); },
       {{"StartCoins", "i:1"}, {"Coins", "i:2180"}}},
      {"SetCash, DeductCash",
       [](GameManager& g) {
         g.SetCash(5);
         g.DeductCash(2);
       },
       {{"Cash", "i:3"}}},
      {"SetPowerOnStart", [](GameManager& g) { g.SetPowerOnStart(7); }, {{"StartPower", "i:1"}, {"Power", "i:7"}}},
      {"SetGrenades", [](GameManager& g) { g.SetGrenades(2); }, {{"Grenades", "i:7"}}},
      {"SetDrink, SetInjection, SetMediKit",
       [](GameManager& g) {
         g.SetDrink(2);
         g.SetInjection(1);
         g.SetMediKit(4);
       },
       {{"Drink", "i:2"}, {"InjectionPref", "i:1"}, {"MediKit", "i:4"}}},
      {"gun bought in the shop", [](GameManager& g) { g.SetGunUnlock("3"); }, {{"Gun3", "i:1"}}},
      {"first gun ownership read", [](GameManager& g) { g.GetGunUnlock("5"); }, {{"Gun0", "i:1"}}},
      {"loadout item bought", [](GameManager& g) { g.SetWeaponBought(2); }, {{"Weapon2", "i:1"}}},
      {"character bought", [](GameManager& g) { g.SetCharactorBought(1); }, {{"Charactor1", "i:1"}}},
      {"first loadout and character queries",
       [](GameManager& g) {
         g.IsWeaponBought(1);
         g.IsCharactorBought(1);
       },
       {{"Weapon0", "i:1"}, {"Charactor0", "i:1"}},
       false},
      {"level 1 of episode 2 completed",
       [](GameManager& g) {
         g.currentMode = 2;
         g.currentLevelNumber = 1;
         g.SetCurrentChapterLevelUnlock();
       },
       {{"LevelUnlock2", "i:2"}}},
      {"level record set for episode 3",
       [](GameManager& g) { g.SetLevelNumberUnlockForSelectedChapter(3, 6); },
       {{"LevelUnlock3", "i:6"}}},
      {"first episode-list read", [](GameManager& g) { g.GetChaptersUnlock(); }, {{"ChapterUnlock", "i:1"}}, false},
      {"episodes set", [](GameManager& g) { g.SetChapterUnlock(2); }, {{"ChapterUnlock", "i:2"}}},
      {"settings",
       [](GameManager& g) {
         g.SetSensitivity(2.5f);
         g.SetInvertControle(1);
         g.SetMusicOnOff(0);
         g.SetSoundOnOff(0);
         g.SetSoundVolume(0.25f);
         g.SetMusicVolume(0.75f);
         g.SetAutoFire(0);
         g.SetRainOnOff(0);
       },
       {{"Sensitivity", "f:2.5"},
        {"InvertControle", "i:1"},
        {"Music", "i:0"},
        {"Sound", "i:0"},
        {"SoundVolume", "f:0.25"},
        {"MusicVolume", "f:0.75"},
        {"AutoFire", "i:0"},
        {"Rain", "i:0"}},
       false},
      {"one-time flags and the name",
       [](GameManager& g) {
         g.SetTutorialCalled();
         g.SetRateUsCalled();
         g.SetStartUpPanelCalled();
         g.SetPlayerName("Ava");
       },
       {{"tutorial", "i:1"}, {"rateus", "i:1"}, {"startUP", "i:1"}, {"PlayerName", "t:Ava"}}},
  };
  ASSERT_TRUE(prefs.persistent());
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.operation);
    const RawRows before = Rows();
    c.act(gm);
    EXPECT_EQ(Changed(before, Rows()), c.flushes ? c.rows : RawRows{});
    if (c.flushes) continue;
    prefs.Flush(); // as the next flushing operation would
    EXPECT_EQ(Changed(before, Rows()), c.rows) << "after the next flush";
  }
  gm.DeleteAllPrefs();
  EXPECT_EQ(Rows(), RawRows{}) << "the erase reaches the file";
}

// Rows of the wrong kind, as a hand edit or another build might leave them, written into the
// file before the game opens it.
struct WrongKindCase {
  const char* key;
  const char* kindAndValue; // SQL literals
  std::function<int(GameManager&)> read;
  int reads;
};

const std::vector<WrongKindCase>& WrongKindCases() {
  static const std::vector<WrongKindCase> cases = {
      {"ChapterUnlock", "1, 2.0", [](GameManager& g) { return g.GetChaptersUnlock(); }, 1},
      {"LevelUnlock1", "2, 'three'", [](GameManager& g) { return g.GetCurrentChapterLevelUnlock(); }, 1},
      {"Gun0", "1, 1.0", [](GameManager& g) { return g.GetGunUnlock("0"); }, 1},
      {"Weapon0", "2, 'yes'", [](GameManager& g) { return int(g.IsWeaponBought(0)); }, 1},
      {"Charactor0", "1, 1.5", [](GameManager& g) { return int(g.IsCharactorBought(0)); }, 1},
      {"Coins", "2, 'lots'", [](GameManager& g) { return g.GetCoins(); }, 0},
  };
  return cases;
}

struct EditedStoreFolder : StoreFolder {
  EditedStoreFolder() {
    std::string sql = "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);";
    for (const WrongKindCase& c : WrongKindCases())
      sql += std::string("INSERT INTO prefs VALUES('") + c.key + "', " + c.kindAndValue + ");";
    EXPECT_EQ(store_test::ExecSql(file, sql), "");
  }
};

using WrongKindTest = StateOnDisk<EditedStoreFolder>;

TEST_F(WrongKindTest, AValueTheGameCannotReadCountsAsAbsentAndGetsItsDefault) {
  ASSERT_TRUE(prefs.persistent());
  gm.currentMode = 1;
  RawRows expected;
  for (const WrongKindCase& c : WrongKindCases()) {
    EXPECT_EQ(c.read(gm), c.reads) << c.key;
    expected[c.key] = "i:1";
  }
  gm.SetCoins(50); // a text "Coins" reads as none, and the next write puts a number in its place
  expected["Coins"] = "i:50";
  EXPECT_EQ(Rows(), expected);
}

} // namespace
