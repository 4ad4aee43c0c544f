// The once-a-day panel: when it shows, across a month's end, and never after level 15.
#include "support/HeadlessEngine.h"

#include "menus/DailyRewardNew.h"
#include "menus/WallClock.h"
#include "platform/store/StoreSystem.h"
#include "state/PrefKeys.h"

namespace {

class OnceADayPanel : public testing_support::HeadlessEngine {
protected:
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>().prefs();
  menus::ClockReading clock{};

  OnceADayPanel() {
    menus::WallClock::SetSource([this] { return clock; });
  }
  ~OnceADayPanel() override { menus::WallClock::SetSource({}); }

  // One visit: the panel object and its controller, then the first frame. Returns whether it shows.
  bool Visit(bool claim) {
    engine::SceneObject* panel = Make("Panel");
    panel->SetActive(false);
    auto* daily = Make("Daily")->AddComponent<DailyRewardNew>();
    daily->DailyRewardPanel = panel;
    Step();
    const bool shown = panel->activeSelf();
    if (claim && shown) daily->DailyRewardClaim();
    engine.Destroy(panel);
    engine.Destroy(&daily->object());
    Step();
    return shown;
  }
};

constexpr int64_t kJan31Noon = 1'769'860'800; // 2026-01-31 12:00 UTC
constexpr int64_t kHour = 3600;

TEST_F(OnceADayPanel, ShowsOncePerLocalDay) {
  struct Case {
    int64_t at;
    int offsetMinutes;
    bool shows;
  };
  const Case visits[] = {
      {kJan31Noon, 0, true},              // first ever
      {kJan31Noon + 2 * kHour, 0, false}, // the same day
      {kJan31Noon + 13 * kHour, 0, true}, // 1 February, though 1 < 31
      {kJan31Noon + 14 * kHour, 0, false},
      {kJan31Noon + 36 * kHour, -60, false}, // 2 February UTC, still the 1st an hour west
      {kJan31Noon + 36 * kHour, 0, true},    // the 2nd
  };
  int step = 0;
  for (const auto& v : visits) {
    SCOPED_TRACE(step++);
    clock = {v.at, v.offsetMinutes};
    EXPECT_EQ(Visit(true), v.shows);
  }
}

TEST_F(OnceADayPanel, NeverAfterLevelFifteen) {
  prefs.WriteInt(PrefKeys::kUnlockLevel, DailyRewardNew::kLastUnlockLevel);
  clock = {kJan31Noon, 0};
  EXPECT_FALSE(Visit(true));
  EXPECT_FALSE(prefs.Contains(PrefKeys::kLastDateTime));
}

} // namespace
