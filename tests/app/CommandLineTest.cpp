// The outpost executable as a user runs it: flags, the headless report, the data folder.
#include "support/HeadlessEngine.h"

#include <nlohmann/json.hpp>

#include <array>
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
  for (const char* args : {"--bogus", "--frames -3", "--frames ten", "--fps 0", "--report xml", "--seed -1"}) {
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

} // namespace
