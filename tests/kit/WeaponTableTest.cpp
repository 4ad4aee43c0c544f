// The shipped weapons table and the loader's refusals.
#include "player/WeaponTable.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/data/Assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const engine::ClipLibrary& Clips() {
  // Built on first use and shared by the tests, which only read it.
  static const engine::ClipLibrary clips = engine::ClipLibrary::MakeProcedural();
  return clips;
}

std::string ShippedText() {
  // A file that can't be opened leaves the string empty; the test that uses it asserts on that
  // before editing the text.
  std::ifstream in(engine::AssetPath("weapons.json"));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Joined(const engine::data::Problems& problems) {
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  return all;
}

TEST(WeaponTableTest, ShippedTableLoadsWithEveryWeaponAndTheGrenade) {
  auto table = LoadWeaponTable(Clips());
  ASSERT_TRUE(table) << Joined(table.problems);
  // Has to be an ASSERT: the loop below indexes entries 0 to 18 and must not run on a shorter
  // list.
  ASSERT_EQ(table->weapons.size(), 19u);
  const char* names[] = {"Unarm",    "Pistol",  "Thumber",  "Carbine", "Smg",     "Smg2", "ShotGUn",
                         "Shotgun2", "SCRifle", "AmrRifle", "HMG",     "Blaster", "M64C", "CQ16",
                         "Slugger",  "PDR",     "QK",       "Sniper",  "MiniGun"};
  for (int n = 0; n < 19; ++n) {
    const WeaponData& w = table->weapons[n];
    EXPECT_EQ(w.weaponNumber, n);
    // Spelling and case must match exactly, odd ones such as ShotGUn included. The anchors in
    // BadEntriesAreNamedAndRefuseTheLoad quote some of the same names, so a rename has to be made
    // in both places.
    EXPECT_EQ(w.name, names[n]);
    if (n == 0) continue;
    EXPECT_FALSE(w.weaponCrossHair.empty()) << w.name;
    EXPECT_FALSE(w.model.shape.empty()) << w.name;
    EXPECT_GT(w.model.length, 0) << w.name;
    // The id is the weapon number as text, 18 giving "18", except for weapon 1, whose id is "0".
    EXPECT_EQ(w.prefId, n == 1 ? "0" : std::to_string(n)) << w.name << ": the shop id";
  }
  EXPECT_TRUE(table->weapons[0].unarmed);
  EXPECT_FALSE(table->weapons[0].canZoom);
  EXPECT_EQ(table->grenade.weaponNumber, WeaponTable::kGrenadeNumber);
  EXPECT_TRUE(table->grenade.fireOnRelease);
  EXPECT_TRUE(table->grenade.ammoFromGrenadeStore) << "the stored grenade count is its ammo";
  EXPECT_FALSE(table->grenade.projectile.empty());
}

TEST(WeaponTableTest, ShippedWeaponsFollowTheirClassRules) {
  auto table = LoadWeaponTable(Clips());
  ASSERT_TRUE(table) << Joined(table.problems);
  struct Case {
    int number;
    WeaponClass cls;
    FireMode mode;
    // pellets is the projectiles per shot, clip the rounds a magazine holds, and step the rounds
    // one reload action adds. Weapon 6 fires 8 pellets from each of 6 shells and loads 1 at a
    // time; weapon 3 takes all 20 at once.
    int pellets, clip, step;
    bool scope;
  };
  const Case cases[] = {
      {1, WeaponClass::Pistol, FireMode::Semi, 1, 12, 12, false},
      {2, WeaponClass::Launcher, FireMode::Semi, 1, 1, 1, false},
      {3, WeaponClass::Rifle, FireMode::Selectable, 1, 20, 20, false},
      {4, WeaponClass::Smg, FireMode::Auto, 1, 30, 30, false},
      {6, WeaponClass::Shotgun, FireMode::Semi, 8, 6, 1, false},
      {7, WeaponClass::Shotgun, FireMode::Auto, 6, 8, 1, false},
      {8, WeaponClass::Rifle, FireMode::Selectable, 1, 30, 30, false},
      {9, WeaponClass::Sniper, FireMode::Semi, 1, 5, 5, true},
      {10, WeaponClass::MachineGun, FireMode::Auto, 1, 100, 100, false},
      {11, WeaponClass::Rifle, FireMode::Burst, 1, 36, 36, false},
      {14, WeaponClass::Shotgun, FireMode::Semi, 1, 5, 1, false},
      {18, WeaponClass::Minigun, FireMode::Auto, 1, 200, 200, false},
  };
  for (const Case& c : cases) {
    const WeaponData& w = table->weapons[c.number];
    EXPECT_EQ(w.weaponClass, c.cls) << w.name;
    EXPECT_EQ(w.fireMode(), c.mode) << w.name;
    EXPECT_EQ(w.projectileCount, c.pellets) << w.name;
    EXPECT_EQ(w.bulletsPerClip, c.clip) << w.name;
    EXPECT_EQ(w.bulletsToReload, c.step) << w.name << (c.step < c.clip ? ": shell by shell" : ": whole magazine");
    EXPECT_EQ(w.model.scope, c.scope) << w.name;
  }
  EXPECT_TRUE(table->weapons[8].burstAndAuto) << "single, burst, auto";
  EXPECT_EQ(table->weapons[11].burstShots, 3);
  EXPECT_FALSE(table->weapons[18].canZoom);
  EXPECT_GT(table->weapons[18].model.barrels, 1) << "the minigun's cluster";
  EXPECT_FALSE(table->weapons[2].projectile.empty()) << "the launcher fires rounds";
  EXPECT_FLOAT_EQ(table->weapons[10].barrelSmokeDuration, 1.2f) << "the class default reaches the weapon";
  EXPECT_FLOAT_EQ(table->weapons[3].model.length, 0.8f) << "and a weapon's own value wins";
}

// Sets `field` to `value` in the record that holds `anchor` (adding it when the record has none).
std::string WithField(std::string text, std::string_view anchor, std::string_view field, std::string_view value) {
  const size_t at = text.find(anchor);
  // The empty result tells the caller that the anchor is gone, so a reworded table fails the case
  // by name instead of testing unchanged text.
  if (at == std::string::npos) return {};
  // The record is taken to end at the next "number" key or the first closing brace, whichever
  // comes sooner. A search that finds nothing returns npos, the largest size_t, so min ignores it.
  // The search runs forward only: a field is found when it follows the anchor with no closing
  // brace between them.
  const size_t next = std::min(text.find("\"number\":", at + anchor.size()), text.find('}', at));
  // The space after the colon is part of the key, so the table has to be written in that style for
  // a field to be found.
  const std::string key = "\"" + std::string(field) + "\": ";
  const size_t f = text.find(key, at);
  if (f != std::string::npos && f < next) {
    // The old value runs up to the next comma, newline or closing brace, which suits plain values:
    // in "fireRate": 0.5, only the 0.5 is replaced.
    const size_t end = text.find_first_of(",\n}", f + key.size());
    return text.replace(f + key.size(), end - f - key.size(), value);
  }
  // After an opening brace the new field comes first, else after the anchor.
  const bool opens = anchor.back() == '{';
  // The comma goes on the side where a neighbour stands. After "classes": { the insert is "laser":
  // {}, with the comma behind it; after a name it is , "fireRat": 0.1 with the comma in front.
  return text.insert(at + anchor.size(), opens ? key + std::string(value) + ", " : ", " + key + std::string(value));
}

TEST(WeaponTableTest, BadEntriesAreNamedAndRefuseTheLoad) {
  struct Case {
    const char* anchor;
    const char* field;
    const char* value;
    const char* expected;
  };
  // Values sit just outside a rule where there is a range: Shotgun2 holds 8 shells, so a reload
  // step of 9 is one too many, and a burst of 1 is one short. Renumbering weapon 7 to 20 leaves a
  // gap in the list, so that problem is reported for the top level and not for a record.
  const Case cases[] = {
      {"\"name\": \"Shotgun2\"", "fireRate", "0",
       "weapons.json: weapons[number=7]: fireRate: expected a number from 0.01 to 10, got 0"},
      {"\"name\": \"Shotgun2\"", "bulletsToReload", "9",
       "weapons.json: weapons[number=7]: bulletsToReload: must lie in 1..8"},
      {"\"name\": \"Shotgun2\"", "fireSnd", "\"gunshot_lazer\"",
       "weapons.json: weapons[number=7]: fireSnd: no sound named \"gunshot_lazer\""},
      {"\"name\": \"ShotGUn\"", "burstFire", "true",
       "weapons.json: weapons[number=6]: burstFire: a semi-automatic weapon fires bursts only"},
      {"\"name\": \"Blaster\"", "burstShots", "1",
       "weapons.json: weapons[number=11]: burstShots: a burst is at least 2"},
      {"\"name\": \"Thumber\"", "projectile", "\"\"", "weapons.json: weapons[number=2]: projectile: missing"},
      {"\"name\": \"QK\"", "fireRat", "0.1", "weapons.json: weapons[number=16]: fireRat: unknown field"},
      {"\"name\": \"Smg\"", "class", "\"bazooka\"", "weapons.json: weapons[number=4]: class: "},
      {"\"name\": \"Shotgun2\"", "number", "20", "weapons.json: (top level): weapons: weapon 7 is missing"},
      {"\"classes\": {", "laser", "{}", "weapons.json: classes: laser: not a weapon class"},
      {"\"ammoFromGrenadeStore\": true", "model", "{\"barrels\": 0}", "weapons.json: grenade.model: barrels: "},
  };
  const std::string shipped = ShippedText();
  ASSERT_FALSE(shipped.empty());
  for (const Case& c : cases) {
    // WithField() takes its text by value, so each case edits a fresh copy of the shipped table
    // and carries one fault alone.
    const std::string text = WithField(shipped, c.anchor, c.field, c.value);
    ASSERT_FALSE(text.empty()) << c.anchor;
    auto table = LoadWeaponTable(engine::data::Document::Parse(text, "weapons.json"), Clips());
    EXPECT_FALSE(table) << c.field << " = " << c.value;
    // A substring match lets an expected text stop after the field name where the rest of the
    // message isn't pinned down, and allows further problems beside it. The file name in it is the
    // one passed to Parse().
    EXPECT_NE(Joined(table.problems).find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot:\n"
                                                                          << Joined(table.problems);
  }
  // Text cut off in the middle of the list must be refused like a bad entry: no table, and at
  // least one problem to show.
  auto broken = LoadWeaponTable(engine::data::Document::Parse("{\"weapons\": [", "weapons.json"), Clips());
  EXPECT_FALSE(broken);
  EXPECT_FALSE(broken.problems.empty());
}

} // namespace
