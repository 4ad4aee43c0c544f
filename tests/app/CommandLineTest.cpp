// The outpost executable as a user runs it: flags, the headless report, the data folder.
#include "support/HeadlessEngine.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <fstream>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
};

// Runs outpost with `args` (trusted test text) and the given environment prefix; stderr is discarded.
RunResult Outpost(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + " " OUTPOST_EXE " " + args + " 2>/dev/null";
  RunResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CommandLine, BadFlagsAndValuesExitWithUsage) {
  for (const char* args : {"--bogus", "--frames -3", "--frames ten", "--fps 0", "--report xml", "--seed -1", "--mode 0",
                           "--mode 5", "--mode story", "--level 0", "--level 25", "--weapon -1", "--weapon 19"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Outpost(args).exitCode, 2);
  }
}

TEST(CommandLine, HeadlessRunPrintsOneJsonLineAndUsesTheDataFolder) {
  testing_support::TempFolder dir;
  const RunResult r = Outpost("--headless --frames 120 --fps 60 --seed 7 --data-dir " + dir.path().string());
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  const auto report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["frames"], 120);
  EXPECT_NEAR(report["simulated_seconds"].get<double>(), 2.0, 1e-3);
  EXPECT_GE(report["wall_ms"].get<double>(), 0.0);
  EXPECT_EQ(report["store"], (dir.path() / "prefs.sqlite3").string());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite3"));
}

TEST(CommandLine, LevelChoicesStartTheGameplaySceneAtOnce) {
  struct Case {
    const char* args;
    const char* started; // the level start the analytics hear of
  };
  for (const Case& c : {Case{"--mode 2 --level 3 --weapon 0", "Episode2 Level No3"},
                        Case{"--level 5", "Episode1 Level No5"}, Case{"--mode 4", "Multiplayer"}}) {
    SCOPED_TRACE(c.args);
    testing_support::TempFolder dir;
    const RunResult r = Outpost(std::string("--headless --frames 5 --data-dir ") + dir.path().string() + " " + c.args);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(r.out)["scene"], "GamePlay");
    std::ifstream events(dir.path() / "analytics.jsonl");
    const std::string logged((std::istreambuf_iterator<char>(events)), {});
    EXPECT_NE(logged.find(c.started), std::string::npos) << logged;
  }
  testing_support::TempFolder dir;
  EXPECT_EQ(nlohmann::json::parse(Outpost("--headless --frames 5 --data-dir " + dir.path().string()).out)["scene"],
            "Startup");
}

TEST(CommandLine, DataFolderFallsBackToTheEnvironment) {
  testing_support::TempFolder dir;
  const auto envDir = dir.path() / "from-env";
  const RunResult r = Outpost("--headless --frames 1", "OUTPOST_DATA_DIR=" + envDir.string());
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(r.out)["store"], (envDir / "prefs.sqlite3").string());
  const RunResult xdg = Outpost("--headless --frames 1", "env -u OUTPOST_DATA_DIR XDG_DATA_HOME=" + dir.path().string());
  ASSERT_EQ(xdg.exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(xdg.out)["store"], (dir.path() / "outpost" / "prefs.sqlite3").string());
}

// Root-mean-square of a 16-bit PCM WAV's samples (the data chunk is found by its tag).
double WavRms(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const size_t data = bytes.find("data");
  if (data == std::string::npos || bytes.size() < data + 8) return 0;
  double sum = 0;
  size_t count = 0;
  for (size_t i = data + 8; i + 1 < bytes.size(); i += 2, ++count) {
    const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    sum += static_cast<double>(sample) * sample;
  }
  return count ? std::sqrt(sum / static_cast<double>(count)) : 0;
}

TEST(CommandLine, CapturedAudioOfTheStartSceneIsAudible) {
  testing_support::TempFolder dir;
  const auto wav = dir.path() / "start.wav";
  const RunResult r = Outpost("--headless --frames 300 --data-dir " + dir.path().string() + " --capture-audio " + wav.string());
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_GT(WavRms(wav), 100.0) << "the background loop plays through the sound manager";
}

} // namespace
