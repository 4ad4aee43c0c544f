/*
 * Decides once, on the first frame, whether to open the reward panel, by comparing today's local
 * date with the one stored. Claiming closes the panel and stores the current time, which keeps it
 * shut for the rest of that day.
 */
#include "menus/DailyRewardNew.h"

#include "menus/WallClock.h"
#include "platform/store/StoreSystem.h"
#include "state/PrefKeys.h"

namespace {
// Days since the epoch in local time.
int64_t LocalDay(int64_t utcSeconds, int offsetMinutes) {
  const int64_t local = utcSeconds + int64_t{offsetMinutes} * 60;
  // Rounds down before the epoch as well: -1 gives day -1, where plain division would give 0.
  return (local >= 0 ? local : local - 86399) / 86400;
}
} // namespace

// A later calendar day, not a larger day of the month: the 1st after the 31st counts.
void DailyRewardNew::OnFirstFrame() {
  engine::PreferenceStore& store = engine::Prefs();
  if (store.ReadInt(PrefKeys::kUnlockLevel, 0) == kLastUnlockLevel) return;
  const menus::ClockReading clock = menus::WallClock::Now();
  DateTimeNow = clock.utcSeconds;
  if (store.Contains(PrefKeys::kLastDateTime)) {
    const auto last = menus::ParseLocalTime(store.ReadString(PrefKeys::kLastDateTime), clock.offsetMinutes);
    DateTimeLast = last.value_or(DateTimeNow);
    // A record that cannot be read counts as a new day.
    const bool newDay = !last || LocalDay(DateTimeNow, clock.offsetMinutes) > LocalDay(*last, clock.offsetMinutes);
    if (newDay && DailyRewardPanel) DailyRewardPanel->SetActive(true);
    // Showing the panel stores nothing here, so it returns on later starts until claimed.
    return;
  }
  if (DailyRewardPanel) DailyRewardPanel->SetActive(true);
  store.WriteString(PrefKeys::kLastDateTime, menus::FormatLocalTime(clock));
}

void DailyRewardNew::DailyRewardClaim() {
  if (DailyRewardPanel) DailyRewardPanel->SetActive(false);
  engine::Prefs().WriteString(PrefKeys::kLastDateTime, menus::FormatLocalTime(menus::WallClock::Now()));
}
