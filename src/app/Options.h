#pragma once
// The outpost command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace outpost {

// The whole-number ranges of the start choices, for the flags and for a recording's tags alike.
struct WholeRange {
  int64_t low, high;
};
// Quick play's times of day, in the order of GameManager::currentEnv (1 day, 2 dusk).
inline constexpr const char* kTimesOfDay[] = {"day", "dusk"};
// The environment number of a time of day; 0 for another name.
int TimeOfDayNumber(std::string_view name);

inline constexpr WholeRange kSeeds{0, UINT32_MAX}, kModes{1, 4}, kLevels{1, 24}, kWeapons{0, 18};

struct Options {
  bool headless = false;
  std::optional<std::string> dataDir;
  std::optional<std::string> assets; // the game's data files (default: $OUTPOST_ASSETS, else beside the executable)
  uint32_t seed = 0;
  std::optional<int> frames;               // run this many frames, then exit
  int fps = 60;                            // the fixed simulation step is 1/fps seconds
  std::string report;                      // "json": print a one-line JSON report at exit
  std::optional<std::string> captureAudio; // write everything mixed to this WAV file
  glm::ivec2 window{1280, 720};
  bool fullscreen = false;
  std::optional<std::string> screenshot; // PNG written after the last frame
  std::optional<std::string> record;     // the touch rig, frame by frame
  std::optional<std::string> replay;
  std::optional<std::string> benchmark; // replay this recording as fast as possible and report frame times
  bool noDraw = false;                  // draw nothing: the simulation alone (a benchmark on a machine without a GPU)
  const std::optional<std::string>& replayed() const { return benchmark ? benchmark : replay; }
  // Start the gameplay scene at once with these choices (any one given is enough).
  std::optional<int> mode;   // 1, 2 story episodes, 3 bomb defuse, 4 team deathmatch
  std::optional<int> level;  // 1..24
  std::optional<int> weapon; // weapon number 0..18
  bool autoplay = false;     // the bot plays the level (mode 1 level 1 unless chosen)
  // Quick play's checkpoint level of the chosen mode (1 to 3) and level, at this time of day.
  std::optional<std::string> quickPlay; // "day" or "dusk"
  bool startsLevel() const { return mode || level || weapon || autoplay || quickPlay; }
  std::optional<std::string> environment; // show this place with a camera tour instead of the game
};

// Parses argv. On bad input prints the usage line to stderr and returns the exit code in `exitCode`
// (2 for a bad flag or value, 0 for --help), with no Options.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

} // namespace outpost
