/*
 * Reads the current instant with its local offset and converts instants to and from the stored
 * text. Now asks the replacement source when one is set and the system otherwise. Parsing a
 * formatted text with the offset it was written in gives back the same instant, to the second.
 */
#include "menus/WallClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fmt/format.h>

namespace menus {

namespace {
// Built on the first call, so it exists whenever it is used, even during the start-up of other
// statics.
std::function<ClockReading()>& Source() {
  static std::function<ClockReading()> source;
  return source;
}

ClockReading SystemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC and includes daylight saving.
  return {static_cast<int64_t>(now), static_cast<int>(local.tm_gmtoff / 60)};
}

constexpr int64_t kSecondsPerDay = 86400;
} // namespace

ClockReading WallClock::Now() { return Source() ? Source()() : SystemNow(); }
void WallClock::SetSource(std::function<ClockReading()> source) { Source() = std::move(source); }

std::string FormatLocalTime(const ClockReading& reading) {
  using namespace std::chrono;
  const int64_t local = reading.utcSeconds + int64_t{reading.offsetMinutes} * 60;
  int64_t days = local / kSecondsPerDay, seconds = local % kSecondsPerDay;
  // Division rounds toward zero, so local times before 1970 leave a negative remainder: -1 becomes
  // day -1, second 86399.
  if (seconds < 0) seconds += kSecondsPerDay, --days;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  const int hour = static_cast<int>(seconds / 3600);
  return fmt::format("{}/{}/{} {}:{:02}:{:02} {}", static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()), static_cast<int>(date.year()), hour % 12 == 0 ? 12 : hour % 12,
                     seconds / 60 % 60, seconds % 60, hour < 12 ? "AM" : "PM");
}

std::optional<int64_t> ParseLocalTime(std::string_view text, int offsetMinutes) {
  using namespace std::chrono;
  unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int yearNumber = 0, used = 0;
  char half[3] = {};
  const std::string s(text);
  // %n is not counted among the seven fields; it records how much was read, so trailing text is
  // refused.
  if (std::sscanf(s.c_str(), "%u/%u/%d %u:%u:%u %2s%n", &month, &day, &yearNumber, &hour, &minute, &second, half,
                  &used) != 7 ||
      used != static_cast<int>(s.size()))
    return std::nullopt;
  const std::string_view meridiem(half);
  if ((meridiem != "AM" && meridiem != "PM") || hour < 1 || hour > 12 || minute > 59 || second > 59)
    return std::nullopt;
  const year_month_day date{year{yearNumber}, std::chrono::month{month}, std::chrono::day{day}};
  // Refuses dates the calendar lacks, such as 2/30.
  if (!date.ok()) return std::nullopt;
  // 12 AM becomes hour 0, 12 PM stays 12 and 11 PM becomes 23.
  const int64_t hours = hour % 12 + (meridiem == "PM" ? 12 : 0);
  const int64_t local =
      int64_t{sys_days{date}.time_since_epoch().count()} * kSecondsPerDay + hours * 3600 + minute * 60 + second;
  return local - int64_t{offsetMinutes} * 60;
}

} // namespace menus
