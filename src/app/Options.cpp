#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace outpost {

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  CLI::App cli{"Outpost: a first-person shooter", "outpost"};
  cli.add_flag("--headless", o.headless, "Run without a window (tests, bots, benchmarks)");
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (default $OUTPOST_DATA_DIR, else $XDG_DATA_HOME/outpost)");
  cli.add_option("--seed", o.seed, "Random seed, so a run repeats")->check(CLI::NonNegativeNumber);
  cli.add_option("--frames", o.frames, "Run this many frames, then exit")->check(CLI::PositiveNumber);
  cli.add_option("--fps", o.fps, "Fixed simulation steps per second")->check(CLI::Range(1, 1000));
  cli.add_option("--report", o.report, "Print a report at exit")->check(CLI::IsMember({"json"}));
  cli.add_option("--capture-audio", o.captureAudio, "Write the game's sound to this WAV file");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    exitCode = 0;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::cerr << "outpost: " << e.what() << "\n"
              << "usage: outpost [--headless] [--data-dir DIR] [--seed N] [--frames N] [--fps N] [--report json] [--capture-audio FILE]\n";
    exitCode = 2;
    return std::nullopt;
  }
  return o;
}

} // namespace outpost
