#pragma once
// The analytics service the game reports progression to. Each event becomes one JSON line in
// analytics.jsonl in the data folder: its status, its text, the game time and the wall-clock time.

#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/core/System.h"

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

// The status as it is written ("Start", "Complete", "Fail").
std::string_view ProgressionStatusName(ProgressionStatus status);

// The sink, as an engine system: InstallSystems adds it with the data folder.
class AnalyticsSystem : public System {
public:
  static constexpr std::string_view FileName{"analytics.jsonl"};

  // Events go to dataDir / FileName; an empty folder keeps them in the log only.
  explicit AnalyticsSystem(std::filesystem::path dataDir);

  // Opens the file for appending (once; later calls do nothing).
  void Initialize();
  // Appends one line and flushes it, opening the file first if need be.
  void ProgressionEvent(ProgressionStatus status, std::string_view text, double gameTime);
  // Where the events go (empty when they only reach the log).
  const std::filesystem::path& path() const { return path_; }

  void Shutdown(Engine&) override { file_.close(); }

private:
  std::filesystem::path path_;
  std::ofstream file_;
  bool initialized_ = false;
  bool failed_ = false; // the file could not be written; said once
};

// The game's entry points, on the running engine's sink (installed by InstallSystems; none is a
// set-up fault: logged, then abort).
namespace AnalyticsService {
// Opens the sink.
void Initialize();
// Reports a progression event at the current game time.
void ProgressionEvent(ProgressionStatus status, std::string_view text);
} // namespace AnalyticsService

} // namespace engine
