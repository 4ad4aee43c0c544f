/*
 * Checks the statistics component: which instance is registered, when the starting amounts are
 * granted, and which setters add to a value and which replace it. The components in a test share
 * one in-memory store, so a later one sees what earlier ones wrote.
 */
#include "StateTest.h"

#include "state/playerPreferenceManagerScript.h"

#include <functional>

namespace {

using Stats = playerPreferenceManagerScript;

class StatisticsTest : public StateTest {
protected:
  Stats* Add() { return Make("stats")->AddComponent<Stats>(); }
};

TEST_F(StatisticsTest, FirstOneRegistersAndGrantsOnceWhileGoldsReadZero) {
  Stats* first = Add();
  EXPECT_EQ(Stats::instance.Get(), first);
  EXPECT_EQ(prefs.ReadInt("totalGolds"), 20000);
  EXPECT_EQ(prefs.ReadInt("bomb"), 2);
  EXPECT_EQ(prefs.ReadInt("totalHealth"), 2);
  EXPECT_EQ(prefs.ReadInt("drink"), 2);
  EXPECT_FLOAT_EQ(prefs.ReadFloat("TouchSensitivity"), 3.5f);

  Stats* second = Add();
  EXPECT_EQ(Stats::instance.Get(), first) << "the first one stays registered";
  EXPECT_EQ(second->GetTotalGolds(), 20000) << "no second grant";

  engine.Destroy(&first->object());
  Step();
  // The second component is still alive but does not take over the registration.
  EXPECT_FALSE(Stats::instance);

  // Spent down to 0, the golds are granted again by the next one created.
  second->SetTotalGolds(-20000);
  // Golds are back at 0 (20000 - 20000), which alone triggers the grant. It adds to what is there,
  // so the unspent bombs go from 2 to 4.
  Add();
  EXPECT_EQ(prefs.ReadInt("totalGolds"), 20000);
  EXPECT_EQ(prefs.ReadInt("bomb"), 4);
}

TEST_F(StatisticsTest, TotalsAddChoicesStoreAndTheScoreFollows) {
  prefs.WriteInt("totalGolds", 1); // no grant in the way
  Stats& stats = *Add();
  // Each case acts, then reads its key straight from the store, in the key's own kind.
  struct Case {
    const char* key;
    std::function<void()> act;
    float expected;
    // Tells which typed read to use on the key.
    bool isFloat = false;
  };
  // Order matters: a score row does nothing itself and checks what earlier rows left. Coins add up
  // to 10 + 5 = 15 and the score with them; choosing mode 3 twice stores 3 but adds 6 to the
  // score, giving 21.
  const Case cases[] = {
      {"totalCoins",
       [&] {
         stats.SetTotalCoins(10);
         stats.SetTotalCoins(5);
       },
       15},
      {"totalScore", [] {}, 15}, // the coins fed the score
      {"ModeSelection",
       [&] {
         stats.SetModeSelection(3);
         stats.SetModeSelection(3);
       },
       3},
      {"totalScore", [] {}, 21}, // so did each mode choice
      {"slidevalue",
       [&] {
         stats.SetSlideValue(0.25f);
         stats.SetSlideValue(0.5f);
       },
       0.75f, true},
      {"timesPlayedString",
       [&] {
         stats.SetTimesPlayed();
         stats.SetTimesPlayed();
       },
       2},
      {"totalDeaths",
       [&] {
         stats.SetTotalDeaths(2);
         stats.SetTotalDeaths(-5);
       },
       -3},
      {"heavySelectIndex",
       [&] {
         stats.SetheavySelectIndex(4);
         stats.SetheavySelectIndex(2);
       },
       2},
      {"assult2GunPurchase", [&] { stats.setAssult2GunPurchase(1); }, 1},
      {"GyroSensitivity", [&] { stats.setGyroSensitivity(6); }, 6},
      {"MusicSensitivity", [&] { stats.setMusicSensitivity(0.3f); }, 0.3f, true},
      {"levels",
       [&] {
         // The key name is a field that can change at run time, so the total must land under the
         // new name and leave "totalLevel" absent.
         stats.totalLevelKey = "levels";
         stats.SetTotalLevels(4);
       },
       4}, // renamed by the scene
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_FLOAT_EQ(c.isFloat ? prefs.ReadFloat(c.key) : float(prefs.ReadInt(c.key)), c.expected) << c.key;
  }
  EXPECT_EQ(stats.GetTotalScore(), 21);
  EXPECT_FLOAT_EQ(stats.getMusicSensitivity(), 0.3f);
  EXPECT_FALSE(prefs.Contains("totalLevel"));
}

} // namespace
