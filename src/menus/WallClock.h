#pragma once
// The wall clock the menus read for daily rewards: an instant (UTC seconds) and the local offset
// in force then. The system clock unless a test sets a source of its own.
//
// Stored date-times keep the device's general text form in local time ("12/23/2026 11:04:27 PM"),
// while waits are measured between instants, so a time-zone or daylight-saving jump never
// shortens or stretches one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace menus {

struct ClockReading {
  int64_t utcSeconds = 0;
  int offsetMinutes = 0; // local time = UTC + offset
};

class WallClock {
public:
  static ClockReading Now();
  // Replaces the system clock (tests); an empty source brings it back.
  static void SetSource(std::function<ClockReading()> source);
};

// The local date and time of `reading` in the stored text form, whole seconds.
std::string FormatLocalTime(const ClockReading& reading);
// The instant a stored text names, read in the local offset `offsetMinutes`; none when the text
// is not in the stored form or names no real date.
std::optional<int64_t> ParseLocalTime(std::string_view text, int offsetMinutes);

} // namespace menus
