// The daily reward under a wall clock the test moves: a table of clock changes, each checked for
// what it pays, that it never pays twice in one window, and that nothing crashes.
#include "MenuFixture.h"

#include "menus/DailyReward.h"
#include "platform/ui/Text.h"

namespace {

using testing_support::MenuFlow;

// The tests move the clock that the menu reads, open the reward panel and count the coins it pays.
// OpenMenu must run first, and again after each restart or new device, because it fetches the menu
// and reward from the current scene. OpenAndTapEveryDay then makes one visit and returns the
// change in coins, so a second payment within a visit would show in its result. Clock changes are
// made before a visit, since opening the panel is what reads the time again.
constexpr int64_t kHour = 3600, kMinute = 60;

class DailyRewardClock : public MenuFlow {
protected:
  GameMainMenu* menu = nullptr;
  DailyReward* reward = nullptr;

  void OpenMenu() {
    menu = &ToMenu();
    reward = menu->_dailRewardPanel->GetComponent<DailyReward>();
    ASSERT_NE(reward, nullptr);
  }
  // Opens the panel as the player does (each opening re-reads the clock), taps every day button,
  // and closes it again. Returns the coins it paid.
  int OpenAndTapEveryDay() {
    // Brings the main panel back first, so that its Daily button can be tapped whatever was open
    // before.
    menu->showMainMenuPanle();
    Tap("Daily", menu->MainMenuPanle);
    EXPECT_TRUE(Shown(menu->_dailRewardPanel));
    const int before = game().GetCoins();
    for (auto& button : reward->dailyRewardButtons)
      if (button->isInteractable()) Tap(button.Get());
    // Calls Press directly on every day, including the one just claimed, to try for a second
    // payment in the same window.
    for (auto& button : reward->dailyRewardButtons) button->Press(); // even the disabled ones
    Step();
    Tap("Close", menu->_dailRewardPanel);
    EXPECT_FALSE(Shown(menu->_dailRewardPanel));
    return game().GetCoins() - before;
  }
};

TEST_F(DailyRewardClock, ClockChangesPayOncePerWindow) {
  struct Move {
    int64_t seconds;   // the clock moves by this much before the panel opens
    int offsetMinutes; // the local offset then
    int pays;          // coins, 0 when nothing is claimable
  };
  struct Case {
    const char* what;
    int64_t start;
    std::vector<Move> moves;
  };
  // Moves add up within a case. For the clock set back, the visit 5 hours before the claim pays
  // nothing and restarts the wait there; 25 hours later is only 20 hours after the claim, yet day
  // 2 pays. In the time-zone case 1 + 22 hours is still too short despite the 13-hour jump, and
  // one more hour pays.
  const Case cases[] = {
      {"first claim at once, then again at once", 1'766'000'000, {{0, 60, 1000}, {0, 60, 0}}},
      {"23 h 59 min waits, 24 h pays day 2",
       1'766'000'000,
       {{0, 60, 1000}, {23 * kHour + 59 * kMinute, 60, 0}, {kMinute, 60, 1500}}},
      {"47 h 59 min still pays day 2", 1'766'000'000, {{0, 60, 1000}, {47 * kHour + 59 * kMinute, 60, 1500}}},
      {"48 h breaks the streak, day 1 next time", 1'766'000'000, {{0, 60, 1000}, {48 * kHour, 60, 0}, {0, 60, 1000}}},
      {"clock set back: the wait starts again",
       1'766'000'000,
       {{0, 60, 1000}, {-5 * kHour, 60, 0}, {25 * kHour, 60, 1500}, {0, 60, 0}}},
      {"time-zone jump ahead does not shorten the wait",
       1'766'000'000,
       {{0, 60, 1000}, {kHour, 60 + 13 * 60, 0}, {22 * kHour, 60 + 13 * 60, 0}, {kHour, 60 + 13 * 60, 1500}}},
      {"daylight saving back by an hour keeps the wait",
       1'766'000'000,
       {{0, 120, 1000}, {23 * kHour + 30 * kMinute, 60, 0}, {30 * kMinute, 60, 1500}}},
      {"epoch 0", 0, {{0, 0, 1000}, {24 * kHour, 0, 1500}}},
      {"far future and back",
       1'766'000'000,
       {{0, 60, 1000},
        {200LL * 365 * 24 * kHour, 60, 0},
        {0, 60, 1000},
        {-200LL * 365 * 24 * kHour, 60, 0},
        {24 * kHour, 60, 1500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Time and offset are set before the menu opens, so its first reading already belongs to this
    // case.
    clockSeconds = c.start;
    clockOffsetMinutes = c.moves.front().offsetMinutes;
    OpenMenu();
    int step = 0;
    for (const Move& m : c.moves) {
      SCOPED_TRACE(step++);
      clockSeconds += m.seconds;
      clockOffsetMinutes = m.offsetMinutes;
      EXPECT_EQ(OpenAndTapEveryDay(), m.pays);
    }
    // Clears the claims of this case, so the next one starts with a first claim worth 1000 again.
    NewDevice();
  }
}

TEST_F(DailyRewardClock, AfterTheLastDayTheCalendarStartsAgain) {
  OpenMenu();
  std::vector<int> paid;
  // The <= makes one visit more than there are days: seven rewards, then an eighth visit that pays
  // day 1's 1000 again.
  for (size_t day = 0; day <= reward->dailyRewardItems.size(); ++day) {
    paid.push_back(OpenAndTapEveryDay());
    // A minute past 24 hours opens the next day while staying well short of the 48 hours that
    // break the streak.
    clockSeconds += 24 * kHour + kMinute;
  }
  EXPECT_EQ(paid, (std::vector<int>{1000, 1500, 2000, 2500, 3000, 4000, 5000, 1000}));
  EXPECT_EQ(game().GetGunUnlock("5"), 1) << "day 3 gave the Smg2";
  EXPECT_EQ(game().GetGunUnlock("10"), 1) << "day 7 gave the HMG";
}

TEST_F(DailyRewardClock, CountdownSaysReadyOnlyWhenAClaimIsOpen) {
  OpenMenu();
  menu->ShowDailyRewadPanel();
  Step();
  EXPECT_EQ(reward->textTimeDue->text, "Your Reward Is Ready");
  EXPECT_TRUE(Shown(menu->readyTocalimInfo));
  const int grenades = game().GetGrenades();
  reward->ClaimDailyReward();
  Step();
  EXPECT_EQ(reward->coinText->text, std::to_string(game().GetCoins())) << "the panel's counter follows the claim";
  EXPECT_EQ(game().GetGrenades(), grenades + 2);
  EXPECT_FALSE(Shown(menu->readyTocalimInfo));
  // One minute of the 24 hours has gone, which leaves 23:59:00. The Step lets the text follow the
  // clock.
  clockSeconds += kMinute;
  Step();
  EXPECT_EQ(reward->textTimeDue->text, "Your Reward Will Back on :23 :59: 00");
  // Now 23 hours 31 minutes have passed since the claim, so 29 minutes remain.
  clockSeconds += 23 * kHour + 30 * kMinute;
  Step();
  EXPECT_EQ(reward->textTimeDue->text, "Your Reward Will Back on :00 :29: 00") << "the last hour still waits";
  EXPECT_FALSE(reward->textDayPassInfo->object().activeInHierarchy());
}

TEST_F(DailyRewardClock, AClaimIsOnDiskWithItsCoins) {
  OpenMenu();
  EXPECT_EQ(OpenAndTapEveryDay(), 1000);
  Restart();
  // The 1000 just paid comes on top of a starting balance of 2000.
  EXPECT_EQ(game().GetCoins(), 3000);
  // The restart replaced the scene, so the menu and reward are fetched again. The clock hasn't
  // moved, so any payment now would mean that the claim was lost.
  OpenMenu();
  EXPECT_EQ(OpenAndTapEveryDay(), 0) << "the claim survived the restart";
}

} // namespace
