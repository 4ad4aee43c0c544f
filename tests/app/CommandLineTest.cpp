// The outpost executable as a user runs it: flags, the headless report, the data folder.
#include "platform/data/Assets.h"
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

// Runs the executable `exe` with `args` (trusted test text) and the given environment prefix;
// stderr is discarded.
RunResult RunExecutable(const std::string& exe, const std::string& args, const std::string& env = "") {
  const std::string cmd = env + " " + exe + " " + args + " 2>/dev/null";
  RunResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

RunResult Outpost(const std::string& args, const std::string& env = "") {
  return RunExecutable(OUTPOST_EXE, args, env);
}

TEST(CommandLine, BadFlagsAndValuesExitWithUsage) {
  for (const char* args :
       {"--bogus", "--frames -3", "--frames ten", "--fps 0", "--report xml", "--seed -1", "--assets /no/such/folder"}) {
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

// The executable alone in `folder`, as a moved or installed build has it.
std::string PlaceExecutable(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto exe = folder / "outpost";
  std::error_code ec;
  std::filesystem::create_hard_link(OUTPOST_EXE, exe, ec); // a link, not a copy, where the disk allows
  if (ec) std::filesystem::copy_file(OUTPOST_EXE, exe);
  return exe.string();
}

TEST(CommandLine, AssetsAreFoundWhereverTheBuildIsPutAndNeverThroughTheSourceTree) {
  namespace fs = std::filesystem;
  testing_support::TempFolder root;
  const fs::path shipped = engine::Assets().folder;
  const std::string dataDir = " --data-dir " + (root.path() / "data").string();
  const std::string moved = PlaceExecutable(root.path() / "moved");
  const std::string installed = PlaceExecutable(root.path() / "prefix/bin");
  fs::create_directories(root.path() / "prefix/share/outpost");
  fs::create_directory_symlink(shipped, root.path() / "prefix/share/outpost/assets");
  fs::create_directory_symlink(shipped, root.path() / "env");
  fs::create_directory_symlink(shipped, root.path() / "flag");

  // Alone, with no assets anywhere: it says what it looked for and stops.
  EXPECT_EQ(RunExecutable(moved, "--headless --frames 1" + dataDir, "env -u OUTPOST_ASSETS").exitCode, 1);
  fs::create_directory_symlink(shipped, root.path() / "moved/assets");
  const struct {
    std::string exe, args, env;
    fs::path found;
  } cases[] = {
      {moved, "", "env -u OUTPOST_ASSETS", root.path() / "moved/assets"},
      {installed, "", "env -u OUTPOST_ASSETS", root.path() / "prefix/share/outpost/assets"},
      {moved, "", "OUTPOST_ASSETS=" + (root.path() / "env").string(), root.path() / "env"},
      {moved, " --assets " + (root.path() / "flag").string(), "OUTPOST_ASSETS=" + (root.path() / "env").string(),
       root.path() / "flag"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe + c.args + " with " + c.env);
    const RunResult r = RunExecutable(c.exe, "--headless --frames 1" + dataDir + c.args, c.env);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(r.out)["assets"], c.found.string());
  }
  EXPECT_EQ(RunExecutable(moved, "--headless --frames 1" + dataDir, "OUTPOST_ASSETS=" + (root.path() / "gone").string())
                .exitCode,
            1)
      << "a variable naming no folder is an error, not passed over";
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
