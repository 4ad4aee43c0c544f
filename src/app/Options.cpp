/*
 * Turns argv into an Options value in two stages: CLI11 fills the fields and checks values one at
 * a time, then the tests after the parse refuse combinations CLI11 was not told about. A failure
 * goes through Usage, and the caller gets an empty optional with exitCode set. On success exitCode
 * is left untouched, so a caller must look at the optional first.
 */
#include "app/Options.h"

#include "content/EnvironmentData.h"

#include "platform/render/Window.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <iostream>

namespace outpost {

namespace {
constexpr const char* kUsage =
    "usage: outpost [--headless] [--data-dir DIR] [--assets DIR] [--seed N] [--frames N] [--fps N] [--report json]\n"
    "               [--capture-audio FILE] [--window WxH] [--fullscreen] [--screenshot FILE]\n"
    "               [--record FILE | --replay FILE | --benchmark FILE] [--no-draw] [--mode 1-4] [--level 1-24]\n"
    "               [--weapon 0-18] [--autoplay] [--quick-play day|dusk] [--environment NAME]\n";

// The limit also fits the int inside Options::frames, so an accepted count cannot overflow it.
constexpr int64_t kMaxFrames = 100'000'000; // about 19 days of game at 60 frames a second

// Returns the exit code instead of exiting, so ParseOptions can hand it back to main.
int Usage(const std::string& error) {
  std::cerr << "outpost: " << error << "\n" << kUsage;
  return 2;
}

// Accepts a whole number in [low, high] and says so plainly otherwise (CLI11's own range check
// prints the limits of a double).
CLI::Validator WholeNumber(int64_t low, int64_t high) {
  // CLI11 takes an empty string from a validator as accepted and anything else as the error text.
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it cannot use, so end must reach the end of the
        // text: "12x" and "1.5" parse a number but fail here. An empty text or a number too large
        // for int64_t sets ec instead.
        if (ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high) return {};
        return "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", got " + text;
      },
      "N");
}
CLI::Validator WholeNumber(WholeRange range) { return WholeNumber(range.low, range.high); }
} // namespace

// The match is exact and counts from 1, which leaves 0 free for a miss: "dusk" is at index 1 and
// gives 2, while "Dusk" gives 0.
int TimeOfDayNumber(std::string_view name) {
  for (size_t i = 0; i < std::size(kTimesOfDay); ++i)
    if (name == kTimesOfDay[i]) return static_cast<int>(i) + 1;
  return 0;
}

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  // Held as text through the parse and converted afterwards; without the flag, o.window keeps its
  // default size.
  std::optional<std::string> window;
  CLI::App cli{"Outpost: a first-person shooter", "outpost"};
  cli.add_flag("--headless", o.headless, "Run without a window (tests, bots, benchmarks)");
  cli.add_option("--data-dir", o.dataDir,
                 "Folder for saved progress (default $OUTPOST_DATA_DIR, else $XDG_DATA_HOME/outpost)");
  cli.add_option("--assets", o.assets,
                 "Folder of the game's data files (default $OUTPOST_ASSETS, else beside the executable)")
      ->check(CLI::ExistingDirectory);
  // The option pointers kept from here on are for the replay check at the end, which must know
  // whether a flag was given, not just what value its field holds.
  auto* seed = cli.add_option("--seed", o.seed, "Random seed, so a run repeats")->check(WholeNumber(kSeeds));
  auto* frames =
      cli.add_option("--frames", o.frames, "Run this many frames, then exit")->check(WholeNumber(1, kMaxFrames));
  auto* fps = cli.add_option("--fps", o.fps, "Fixed simulation steps per second")->check(WholeNumber(1, 1000));
  cli.add_option("--report", o.report, "Print a report at exit")->check(CLI::IsMember({"json"}));
  cli.add_option("--capture-audio", o.captureAudio, "Write the game's sound to this WAV file");
  cli.add_option("--window", window, "Window size, WxH (default 1280x720)");
  cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  cli.add_option("--screenshot", o.screenshot,
                 "Write a PNG of the last frame (with --frames; offscreen when headless)");
  auto* record = cli.add_option("--record", o.record, "Record the touch controls frame by frame to FILE");
  // Together with the two excludes on --benchmark, this makes the three recording flags mutually
  // exclusive; naming each pair once is enough.
  auto* replay = cli.add_option("--replay", o.replay, "Play back a recording made with --record")->excludes(record);
  cli.add_option("--benchmark", o.benchmark,
                 "Replay a recording as fast as the machine allows and report frame times, split by system")
      ->excludes(record)
      ->excludes(replay);
  cli.add_flag("--no-draw", o.noDraw,
               "Draw nothing, not even offscreen: a benchmark then times the simulation alone (render reads 0)");
  auto* mode = cli.add_option("--mode", o.mode,
                              "Start a level at once in this mode: 1, 2 story, 3 bomb defuse, 4 team deathmatch")
                   ->check(WholeNumber(kModes));
  auto* level = cli.add_option("--level", o.level, "Start this level at once (1 to 24)")->check(WholeNumber(kLevels));
  auto* weapon = cli.add_option("--weapon", o.weapon, "Start a level at once holding this weapon number (0 to 18)")
                     ->check(WholeNumber(kWeapons));
  cli.add_flag("--autoplay", o.autoplay, "The bot plays the level through the touch controls (watch it in the window)");
  // The allowed names come from the table TimeOfDayNumber searches, so a name accepted here never
  // maps to 0.
  const std::vector<std::string> times(std::begin(kTimesOfDay), std::end(kTimesOfDay));
  auto* quickPlay =
      cli.add_option("--quick-play", o.quickPlay,
                     "Start quick play's checkpoint level of --mode (1 to 3) and --level at this time of day")
          ->check(CLI::IsMember(times));
  // The check follows content::kEnvironmentNames, but the help text spells the places out, so a
  // new place means changing both.
  const std::vector<std::string> places(std::begin(content::kEnvironmentNames), std::end(content::kEnvironmentNames));
  auto* environment = cli.add_option("--environment", o.environment,
                                     "Show a place (desert, village, industrial, arena) from its viewpoints")
                          ->check(CLI::IsMember(places))
                          ->excludes(quickPlay);
  // CallForHelp derives from ParseError, so it has to be caught first; the other way round, --help
  // would end in Usage with exit code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    exitCode = 0;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    exitCode = Usage(e.what());
    return std::nullopt;
  }
  if (window) {
    const auto size = engine::ParseWindowSize(*window);
    if (!size) {
      exitCode = Usage("--window: expected WxH, for example 1280x720, not '" + *window + "'");
      return std::nullopt;
    }
    o.window = *size;
  }
  // An empty optional never equals 4, so --quick-play without --mode passes.
  if (o.quickPlay && o.mode == 4) {
    exitCode = Usage("--quick-play: the team match is no checkpoint level; --mode 1, 2 or 3");
    return std::nullopt;
  }
  if (o.screenshot && o.noDraw) {
    exitCode = Usage("--screenshot needs drawing: drop --no-draw");
    return std::nullopt;
  }
  // Replays refuse --frames below, so this check and that one together also rule out --screenshot
  // with --replay or --benchmark.
  if (o.screenshot && !o.frames) {
    exitCode = Usage("--screenshot needs --frames N");
    return std::nullopt;
  }
  // A recording replays with its own seed, frame times, length and start; a second one from the
  // command line would be ignored, so it is refused instead.
  const char* replaying = o.benchmark ? "--benchmark" : "--replay";
  // count() tells how often a flag was given, so --seed 0 is refused beside a recording although 0
  // is also the default. The first match in list order is the one named: with both --mode and
  // --fps given, the message says --fps.
  for (const CLI::Option* given : {seed, fps, frames, mode, level, weapon, quickPlay, environment})
    if (o.replayed() && given->count()) {
      exitCode = Usage(std::string(replaying) +
                       ": the recording carries its seed, frame times, length and start; drop " + given->get_name());
      return std::nullopt;
    }
  return o;
}

} // namespace outpost
