/*
 * Drives the game's state object through its public calls and checks both what its getters answer
 * and what the preference store then holds. Most tests run on a store that keeps to memory; the
 * last two use a file, because their rules are about what reaches the disk and when. `gm` and
 * `prefs` work on the same data, so a test can act through one and check through the other. Steps
 * within a test often build on the state left by earlier ones, so reordering them changes the
 * expected numbers.
 */
#include "StateTest.h"

#include "platform/core/Singletons.h"

#include <climits>
#include <functional>

namespace {

TEST_F(StateTest, FreshInstallReadsTheCatalogueDefaultsWithoutWriting) {
  struct Case {
    // The stored key, which must still be absent after the read has answered.
    const char* key;
    // Counts, switches and volumes are all turned into float so that one table can hold them.
    std::function<float()> read;
    float expected;
  };
  // The AutoShot row asks the store directly, where an absent integer must not read as 1.
  const Case cases[] = {
      {"Grenades", [&] { return float(gm.GetGrenades()); }, 5},
      {"Coins", [&] { return float(gm.GetCoins()); }, 0},
      {"Sensitivity", [&] { return gm.GetSensitivity(); }, 4.5f},
      {"MusicVolume", [&] { return gm.GetMusicVolume(); }, 0.5f},
      {"SoundVolume", [&] { return gm.GetSoundVolume(); }, 1.f},
      {"Music", [&] { return float(gm.IsMusicOn()); }, 1},
      {"Sound", [&] { return float(gm.IsSoundOn()); }, 1},
      {"AutoFire", [&] { return float(gm.GetAutoFire() > 0); }, 1},
      {"Rain", [&] { return float(gm.IsRainOn()); }, 1},
      {"AutoShot", [&] { return float(prefs.ReadInt("AutoShot") == 1); }, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.read(), c.expected) << c.key;
    EXPECT_FALSE(prefs.Contains(c.key)) << c.key << " written by a read";
  }
}

TEST_F(StateTest, CompletingTheHighestOpenLevelOpensTheNextOnly) {
  // The mode picks the record, so mode 2 works on LevelUnlock2 and must leave LevelUnlock1
  // uncreated.
  gm.currentMode = 2;
  // The record counts as 1 while absent, so completing level 1 gives 2. Level 1 again keeps 2,
  // since it is no longer the highest open level; level 2 gives 3, and a last replay of level 1
  // keeps 3.
  const struct {
    int completedLevel;
    int expectedRecord;
  } chain[] = {{1, 2}, {1, 2}, {2, 3}, {1, 3}};
  for (auto step : chain) {
    gm.currentLevelNumber = step.completedLevel;
    gm.SetCurrentChapterLevelUnlock();
    EXPECT_EQ(prefs.ReadInt("LevelUnlock2"), step.expectedRecord) << "after level " << step.completedLevel;
  }
  EXPECT_FALSE(prefs.Contains("LevelUnlock1"));
}

TEST_F(StateTest, StartGrantIsPaidOncePerInstall) {
  // The first call leaves a mark in StartCoins, so the second adds nothing: 2000, not 4000.
  gm.SetCoinsOnStart(2000);
  gm.SetCoinsOnStart(2000);
  EXPECT_EQ(prefs.ReadInt("Coins"), 2000);
  EXPECT_EQ(prefs.ReadInt("StartCoins"), 1);

  // Power is granted under its own mark, so the coin grant paid above does not block it.
  gm.SetPowerOnStart(7);
  gm.SetPowerOnStart(7);
  EXPECT_EQ(gm.GetPower(), 7);

  // The erase takes the mark away with the balance, so the next grant is paid again, from 0 to
  // 2000.
  gm.DeleteAllPrefs();
  gm.SetCoinsOnStart(2000);
  EXPECT_EQ(gm.GetCoins(), 2000);
}

TEST_F(StateTest, AmountsAreNeitherClampedNorUndefinedAtTheEdges) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<int()> read;
    int expected;
  };
  // The rows share one store and run in order. Grenades go from the default 5 to 4, then the
  // overwrite puts -9 there instead of adding to it. Deducting INT_MIN from 0 would be 2147483648,
  // one more than an int holds, and wraps back to INT_MIN.
  const Case cases[] = {
      {"deduct more than held",
       [&] {
         gm.SetCoins(300);
         gm.DeductCoins(500);
       },
       [&] { return gm.GetCoins(); }, -200},
      {"negative add", [&] { gm.SetDrink(-3); }, [&] { return gm.GetDrink(); }, -3},
      {"grenades start from 5", [&] { gm.DeductGrenades(1); }, [&] { return gm.GetGrenades(); }, 4},
      {"overwrite grenades", [&] { gm.SetGrenadesOnce(-9); }, [&] { return gm.GetGrenades(); }, -9},
      {"add past the top wraps",
       [&] {
         // Written past the setter so that a single add crosses the limit: INT_MAX + 1 must come
         // out as INT_MIN. Plain signed overflow is undefined in C++, so the sum cannot rely on
         // ordinary int addition.
         prefs.WriteInt("Cash", INT_MAX);
         gm.SetCash(1);
       },
       [&] { return gm.GetCash(); }, INT_MIN},
      {"deduct the lowest wraps", [&] { gm.DeductMediKit(INT_MIN); }, [&] { return gm.GetMediKit(); }, INT_MIN},
      {"text under an amount key",
       [&] {
         // Text is not a readable amount, so it counts as 0 and adding 2 gives 2.
         prefs.WriteString("InjectionPref", "lots");
         gm.SetInjection(2);
       },
       [&] { return gm.GetInjection(); }, 2},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(c.read(), c.expected) << c.what;
  }
}

TEST_F(StateTest, FirstQueriesCreateTheInitialUnlocks) {
  EXPECT_EQ(gm.GetChaptersUnlock(), 1);
  EXPECT_EQ(prefs.ReadInt("ChapterUnlock"), 1);

  // The selected-episode read leaves the record absent; the current-episode read creates it.
  EXPECT_EQ(gm.GetLevelUnlockForSelectedChapter(3), 1);
  EXPECT_FALSE(prefs.Contains("LevelUnlock3"));
  // Now the same episode 3 is reached through the current mode, the read that does create the
  // record.
  gm.currentMode = 3;
  EXPECT_EQ(gm.GetCurrentChapterLevelUnlock(), 1);
  EXPECT_EQ(prefs.ReadInt("LevelUnlock3"), 1);

  // Asking about one gun stores gun 0 as owned, while the gun asked about gets no row. Weapons and
  // characters below follow the same pattern.
  EXPECT_EQ(gm.GetGunUnlock("4"), 0);
  EXPECT_EQ(prefs.ReadInt("Gun0"), 1);
  EXPECT_FALSE(prefs.Contains("Gun4"));
  EXPECT_EQ(gm.GetGunUnlock("0"), 1);

  EXPECT_FALSE(gm.IsWeaponBought(2));
  EXPECT_EQ(prefs.ReadInt("Weapon0"), 1);
  EXPECT_TRUE(gm.IsWeaponBought(0));
  EXPECT_FALSE(gm.IsCharactorBought(1));
  EXPECT_EQ(prefs.ReadInt("Charactor0"), 1);

  // After an erase the next ownership read brings Gun0 back, and nothing else.
  gm.SetGunUnlock("5");
  gm.DeleteAllPrefs();
  EXPECT_EQ(gm.GetGunUnlock("5"), 0);
  EXPECT_EQ(prefs.ReadInt("Gun0"), 1);
}

TEST_F(StateTest, AutoFireAndAutoShotAreSeparateAndAutoFireIsTheRawInteger) {
  // The default is above 0, so this also shows that a stored 0 is not mistaken for an absent
  // value.
  gm.SetAutoFire(0);
  EXPECT_EQ(gm.GetAutoFire(), 0);
  EXPECT_FALSE(prefs.Contains("AutoShot"));

  prefs.WriteInt("AutoShot", 1);
  EXPECT_EQ(gm.GetAutoFire(), 0);

  // A value other than 0 and 1 shows that the integer comes back as stored, not reduced to on or
  // off.
  gm.SetAutoFire(7);
  EXPECT_EQ(gm.GetAutoFire(), 7);
  EXPECT_EQ(prefs.ReadInt("AutoShot"), 1);
}

TEST_F(StateTest, UnlockCountersAdvanceOnlyWhenTheirRuleHolds) {
  gm.currentMode = 1;
  gm.SetChapterUnlock(); // episode 1 is the last open one
  EXPECT_EQ(gm.GetChaptersUnlock(), 2);
  gm.SetChapterUnlock(); // mode 1 < 2 open episodes
  EXPECT_EQ(gm.GetChaptersUnlock(), 2);

  // The mode is still 1 with 2 episodes open, so the level alone decides here: 9 changes nothing,
  // 10 opens the third.
  gm.currentLevelNumber = 9;
  gm.SetChapterUnlockLevelBase();
  EXPECT_EQ(gm.GetChaptersUnlock(), 2);
  gm.currentLevelNumber = 10;
  gm.SetChapterUnlockLevelBase();
  EXPECT_EQ(gm.GetChaptersUnlock(), 3);

  // The mode is still 1, so this sets episode 1's record, while the next call names its episode
  // itself.
  gm.SetLevelNumberUnlockForCurrentChapter(6);
  gm.SetLevelNumberUnlockForSelectedChapter(4, 8);
  EXPECT_EQ(gm.GetLevelUnlockForSelectedChapter(1), 6);
  EXPECT_EQ(gm.GetLevelUnlockForSelectedChapter(4), 8);
}

TEST_F(StateTest, EndOfTheEngineResetsTheFieldsAndTheReachabilityHook) {
  gm.currentMode = 4;
  gm.TDMMode = true;
  gm.SetNetworkReachability([] { return false; });
  EXPECT_FALSE(gm.IsInternetAvailable());

  engine::Singletons::ResetAll(); // what the engine's end does
  // Fetched again because `gm` was bound before the reset.
  GameManager& fresh = GameManager::Instance();
  EXPECT_EQ(fresh.currentMode, 1);
  EXPECT_FALSE(fresh.TDMMode);
  EXPECT_EQ(fresh.selectedWeapon, 1);
  EXPECT_EQ(fresh.WeaponsPrefsName, "Gun");
  EXPECT_TRUE(fresh.IsInternetAvailable());
}

TEST_F(StateOnDiskTest, FlushedWritesSurviveARestartAndSettingsWaitForTheNextFlush) {
  // The checks below read the file, so they mean nothing if this store kept to memory.
  ASSERT_TRUE(prefs.persistent());
  gm.SetCoins(300);
  gm.SetGunUnlock("3");
  gm.currentMode = 2;
  gm.SetCurrentChapterLevelUnlock();
  gm.SetPlayerName("Ava");
  gm.SetTutorialCalled();
  gm.SetSensitivity(2.f); // settings write without a flush
  // The frame has to end before the flushed writes are handed over; only then is there something
  // to wait for.
  Step();
  prefs.WaitDurable();

  // Opened while the first store is still alive, since ending the engine would drain the waiting
  // Sensitivity into the file too.
  engine::PreferenceStore restarted(file);
  EXPECT_EQ(restarted.ReadInt("Coins"), 300);
  EXPECT_EQ(restarted.ReadInt("Gun3"), 1);
  EXPECT_EQ(restarted.ReadInt("LevelUnlock2"), 2);
  EXPECT_EQ(restarted.ReadString("PlayerName"), "Ava");
  EXPECT_EQ(restarted.ReadInt("tutorial"), 1);
  EXPECT_FALSE(restarted.Contains("Sensitivity"));
}

// Leaving a scene or the game saves everything written so far, the settings that wait for the next
// flush included, so no flush is left behind in a frame that never ends.
TEST(StateDrain, ASceneLoadAndTheEndOfTheGameSaveEveryWrite) {
  using store_test::RawRows;
  // Declared outside the engine's block so that the folder is still there when the engine's end
  // writes to the file.
  testing_support::TempFolder folder;
  const auto file = engine::PreferenceStore::FileIn(folder.path());
  {
    engine::Engine running;
    running.AddSystem<engine::StoreSystem>(file);
    running.scenes().Register("Next", [](engine::SceneBuild&) {});
    GameManager& gm = GameManager::Instance();
    gm.SetCoins(40);        // flushed, its frame not ended yet
    gm.SetSensitivity(3.f); // waits for the next flush
    running.LoadScene("Next");
    running.RunFrame(testing_support::kFrame); // the switch drains the store first
    EXPECT_EQ(store_test::ReadRawRows(file), (RawRows{{"Coins", "i:40"}, {"Sensitivity", "f:3"}})) << "scene load";
    // Written after the drain and with no frame to follow, so only the engine's end can save it.
    gm.SetMusicVolume(0.25f);
  }
  EXPECT_EQ(store_test::ReadRawRows(file),
            (RawRows{{"Coins", "i:40"}, {"Sensitivity", "f:3"}, {"MusicVolume", "f:0.25"}}))
      << "end of the game";
}

} // namespace
