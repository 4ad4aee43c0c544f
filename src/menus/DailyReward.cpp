/*
 * Runs the daily reward panel from claim records kept in the preference store. Each activation
 * loads the last claim, decides from its age whether the next day can be claimed or the streak is
 * broken, and updates the buttons and notices to match. Frames after that only refresh the
 * countdown line. A claim writes the new day count and time, then pays out through GameManager and
 * the gun shop. The day to pay is derived from the stored count on each request, so the order of
 * reads and writes around a claim matters.
 */
#include "menus/DailyReward.h"

#include "audio/SoundManager.h"
#include "menus/GameMainMenu.h"
#include "menus/GunSelection.h"
#include "menus/WallClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/StoreSystem.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace {
using namespace PrefKeys;

engine::PreferenceStore& Store() { return engine::Prefs(); }

void SetShown(engine::SceneObject* o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

// The whole text must parse as one number: an empty text or "123x" gives no value, which sends
// Initialise to the local-time record.
std::optional<int64_t> StoredInstant() {
  const std::string text = Store().ReadString(kLastRewardInstant);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
} // namespace

void DailyReward::OnActivate() {
  if (textTimeDue) SetShown(&textTimeDue->object(), true);
  // Every button goes off first, because ShowState touches just the one for the next day.
  for (auto& button : dailyRewardButtons)
    if (button) button->SetInteractable(false);
  if (auto* menu = engine().FindObjectOfType<GameMainMenu>(true)) readyToClaimInfo = menu->readyTocalimInfo;
  Initialise();
  Decide();
  ShowState();
  // Runs last so that ShowState and the streak notice from Decide reflect the broken streak;
  // ResetAll leaves the widgets alone.
  if (dayPassed) ResetAll();
}

// The last claim as an instant: the instant record, else its local text read in today's offset. A
// record that cannot be read, or a claim later than now (the clock was set back, or ahead when it
// was made), is anchored to now: nothing is paid and the wait starts again.
void DailyReward::Initialise() {
  const menus::ClockReading clock = menus::WallClock::Now();
  now = clock.utcSeconds;
  std::optional<int64_t> last = StoredInstant();
  if (!last && Store().Contains(kLastRewardTimeAndDate))
    last = menus::ParseLocalTime(Store().ReadString(kLastRewardTimeAndDate), clock.offsetMinutes);
  if (!last || *last > now) {
    if (last) engine::log::Info("daily reward: last claim lies ahead of the clock; the wait starts again");
    last = now;
    StoreClaimTime(now);
    Store().Flush();
  }
  lastRewardTime = *last;
  disPlayTime = lastRewardTime + kWaitSeconds - now;
}

// With no day stored the reward is ready whatever the hours, so a fresh device need not wait.
// Otherwise 23.9 hours is too early, 24 to just under 48 is ready, and 48 breaks the streak.
void DailyReward::Decide() {
  const int days = StoredDays();
  const double hours = GetHoursPassed();
  readyToClaim = days <= 0 || (hours >= 24 && hours < 48);
  dayPassed = !readyToClaim && hours >= 48;
  if (textDayPassInfo) SetShown(&textDayPassInfo->object(), dayPassed);
  if (dayPassed && textTimeDue) SetShown(&textTimeDue->object(), false);
}

void DailyReward::ShowState() {
  SetShown(readyToClaimInfo.Get(), readyToClaim);
  const size_t day = static_cast<size_t>(NextDay());
  if (day < dailyRewardButtons.size() && dailyRewardButtons[day])
    dailyRewardButtons[day]->SetInteractable(readyToClaim);
  if (day < dailyRewardEffect.size()) SetShown(dailyRewardEffect[day].Get(), readyToClaim);
}

// Changes the text alone; readyToClaim keeps the value set by the last activation, claim or reset.
void DailyReward::OnFrame() {
  now = menus::WallClock::Now().utcSeconds;
  const int64_t left = lastRewardTime + kWaitSeconds - now;
  if (left == disPlayTime && textTimeDue && !textTimeDue->text.empty()) return; // same second
  disPlayTime = left;
  if (textTimeDue) textTimeDue->text = readyToClaim ? std::string("Your Reward Is Ready") : GetFormattedTime(left);
}

void DailyReward::ClaimDailyReward() {
  if (!readyToClaim || dailyRewardItems.empty()) return;
  // Cleared before anything is paid, so a second press returns at the check above. ShowState must
  // run before the count is written, while NextDay still points at the button to switch off.
  readyToClaim = false;
  ShowState();
  // Taken before the count changes, since NextDay would then name the following day. With seven
  // items, claiming index 6 stores 7, which wraps to index 0 but still counts as a claimed day, so
  // the 24-hour wait applies.
  const DailyRewardItem item = dailyRewardItems[static_cast<size_t>(NextDay())];
  // The claim is written first: the coins' flush makes it durable together with them.
  Store().WriteInt(kRecievedRewardDays, NextDay() + 1);
  StoreClaimTime(menus::WallClock::Now().utcSeconds);
  GameManager& game = GameManager::Instance();
  game.SetCoins(item.Coins);
  game.SetDrink(item.Drink);
  game.SetGrenades(item.Grenade);
  game.SetInjection(item.Injection);
  if (gunSelection)
    gunSelection->UnlockGun(item.gunNumber);
  else
    engine::log::Warn("daily reward: no gun shop to unlock gun {}", item.gunNumber);
  SetShown(successInfoText.Get(), true);
  SoundManager::instance().PlayPopUpSound(false);
}

// Does not flush; that is left to the caller. The countdown is measured from the member now, which
// this method does not refresh.
void DailyReward::StoreClaimTime(int64_t instant) {
  const int offset = menus::WallClock::Now().offsetMinutes;
  Store().WriteString(kLastRewardTimeAndDate, menus::FormatLocalTime({instant, offset}));
  Store().WriteString(kLastRewardInstant, std::to_string(instant));
  Store().WriteString(kRewardDisPlayTimeAndDate, menus::FormatLocalTime({instant + kWaitSeconds, offset}));
  lastRewardTime = instant;
  disPlayTime = instant + kWaitSeconds - now;
}

// A negative wait shows as zero. 3661 seconds gives 01, 01 and 01, and hours are not wrapped into
// days.
std::string DailyReward::GetFormattedTime(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  return fmt::format("Your Reward Will Back on :{:02} :{:02}: {:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Refreshes now as a side effect and keeps the fraction: 129600 seconds is 36.0 hours.
double DailyReward::GetHoursPassed() {
  now = menus::WallClock::Now().utcSeconds;
  return static_cast<double>(now - lastRewardTime) / 3600.0;
}

// With all four records gone, Initialise finds no last claim and writes a new one at the current
// time. The day count reads 0 again, so the next activation offers day one.
void DailyReward::ResetAll() {
  for (std::string_view key :
       {kLastRewardTimeAndDate, kRewardDisPlayTimeAndDate, kRecievedRewardDays, kLastRewardInstant})
    Store().Remove(key);
  Store().Flush();
  Initialise();
  readyToClaim = false;
  dayPassed = false;
}

// After the last day the calendar starts again at day one.
int DailyReward::NextDay() const {
  // Also keeps the modulo below from dividing by zero.
  if (dailyRewardItems.empty()) return 0;
  return std::max(StoredDays(), 0) % static_cast<int>(dailyRewardItems.size());
}

int DailyReward::StoredDays() const { return Store().ReadInt(kRecievedRewardDays, 0); }

// Reactivating runs the whole decision again on the shifted time. Shifting a claim made just now
// by 25 hours makes the next day ready, while 48 hours breaks the streak.
void DailyReward::MoveLastClaim(int64_t seconds) {
  StoreClaimTime(lastRewardTime - seconds);
  Store().Flush();
  OnActivate();
}
