/*
 * Writes each progression event as one line of JSON to the log and, when possible, to a file in
 * the data folder. AnalyticsService is the static front that finds the current engine's
 * AnalyticsSystem and adds the game time. The system opens its file on first use, and after a
 * failure it carries on with the log alone.
 */
#include "platform/analytics/AnalyticsService.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>

namespace engine {

namespace {

// UTC, ISO 8601 with milliseconds: "2025-03-01T09:30:12.345Z".
std::string WallClockNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // Keeps the part below a second: 12345 ms leaves 345.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // tm_year counts from 1900 and tm_mon from 0, so March 2025 is held as 125 and 2.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

} // namespace

std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
  case ProgressionStatus::Start:
    return "Start";
  case ProgressionStatus::Complete:
    return "Complete";
  case ProgressionStatus::Fail:
    return "Fail";
  }
  return "Start";
}

// An empty folder gives an empty path, which Initialize takes to mean log only.
AnalyticsSystem::AnalyticsSystem(std::filesystem::path dataDir)
    : path_(dataDir.empty() ? std::filesystem::path{} : dataDir / FileName) {}

void AnalyticsSystem::Initialize() {
  if (initialized_) return;
  // Set before opening, so a failed open is not tried again on every event.
  initialized_ = true;
  if (path_.empty()) {
    log::Info("analytics: no data folder; events go to the log only");
    return;
  }
  // Append mode keeps the events of earlier runs.
  file_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
  if (!file_) {
    failed_ = true;
    log::Warn("analytics: cannot open {} for appending; events go to the log only", path_.string());
  }
}

void AnalyticsSystem::ProgressionEvent(ProgressionStatus status, std::string_view text, double gameTime) {
  Initialize();
  // nlohmann escapes quotes, control characters and newlines, so every event stays one line.
  const nlohmann::json record = {
      {"status", ProgressionStatusName(status)},
      {"text", std::string(text)},
      {"gameTime", gameTime},
      {"wallClock", WallClockNow()},
  };
  // An indent of -1 keeps the record on one line, and the replace handler substitutes invalid
  // UTF-8 where dump would otherwise throw.
  const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  log::Info("analytics: {}", line);
  if (failed_ || !file_.is_open()) return;
  file_ << line << '\n';
  // Flushing each event hands it to the system at once, and lets the check below notice a failed
  // write.
  file_.flush();
  if (!file_) {
    failed_ = true;
    log::Warn("analytics: writing {} failed; later events go to the log only", path_.string());
  }
}

void AnalyticsService::Initialize() { Engine::CurrentSystem<AnalyticsSystem>().Initialize(); }

void AnalyticsService::ProgressionEvent(ProgressionStatus status, std::string_view text) {
  AnalyticsSystem& sink = Engine::CurrentSystem<AnalyticsSystem>(); // there is an engine from here on
  sink.ProgressionEvent(status, text, Engine::current()->time().time);
}

} // namespace engine
