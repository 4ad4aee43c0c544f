// The outpost executable as a user runs it: flags, the headless report, the data folder.
#include "platform/data/Assets.h"
#include "platform/input/RigRecording.h"
#include "support/HeadlessEngine.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs the built executable as a child process and judges it by its exit code, its two output
// streams and the files it leaves behind. Outpost goes through RunExecutable, which waits for the
// end and returns everything at once, and Report reads the standard output as JSON. SpawnOutpost
// and WaitFor serve the one test that has to act while the program is still running. Saved state
// lives in the data folder, so runs that are compared with each other get separate folders, and a
// folder is used again only where that does no harm or is the point of the check.
struct RunResult {
  // Stays -1 when the command could not be started or its status is not that of a normal exit.
  int exitCode = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, which lets a waiting test look into a
// file that is not there yet.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs the executable `exe` with `args` (trusted test text) and the given environment prefix.
RunResult RunExecutable(const std::string& exe, const std::string& args, const std::string& env = "") {
  // popen hands back only the standard output, so the errors go to a file. This folder has to live
  // until that file has been read.
  testing_support::TempFolder errors;
  const auto errFile = errors.path() / "stderr.txt";
  // A shell splits this line and nothing in it is quoted, so paths passed in must be free of
  // spaces. The prefix may be an assignment such as NAME=value or an `env -u NAME` command, as
  // both can stand before the program.
  const std::string cmd = env + " " + exe + " " + args + " 2>" + errFile.string();
  RunResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  // pclose waits for the command to end, so the error file is complete when it is read next.
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadFile(errFile);
  return r;
}

RunResult Outpost(const std::string& args, const std::string& env = "") {
  return RunExecutable(OUTPOST_EXE, args, env);
}

// With exceptions turned off, output that is not JSON gives a discarded value, for which
// is_object() is false, and a test can fail with a message of its own.
nlohmann::json Report(const RunResult& r) { return nlohmann::json::parse(r.out, nullptr, false); }

TEST(CommandLine, BadFlagsAndValuesExitWithAPlainUsageLine) {
  struct Case {
    const char* args;
    const char* says;
  };
  // Each text only has to occur somewhere in the errors. Rows with a whole sentence pin the
  // wording, while those with just a flag's name pin only that the flag is blamed. The numeric
  // rows sit right outside the limits, such as 100000001 where 100000000 is the largest.
  const Case cases[] = {
      {"--bogus", "--bogus"},
      {"--frames 0", "--frames: expected a whole number from 1 to 100000000, got 0"},
      {"--frames -3", "--frames: expected a whole number from 1 to 100000000, got -3"},
      {"--frames ten", "--frames: expected a whole number from 1 to 100000000, got ten"},
      {"--frames 100000001", "--frames: expected a whole number from 1 to 100000000, got 100000001"},
      {"--fps 0", "--fps: expected a whole number from 1 to 1000, got 0"},
      {"--seed -1", "--seed: expected a whole number from 0 to 4294967295, got -1"},
      {"--seed 4294967296", "--seed: expected a whole number from 0 to 4294967295, got 4294967296"},
      {"--report xml", "--report"},
      {"--assets /no/such/folder", "--assets"},
      {"--window 12", "--window: expected WxH"},
      {"--record a.rec --replay b.rec", "--record"},
      {"--replay run.rec --seed 3",
       "--replay: the recording carries its seed, frame times, length and start; drop --seed"},
      {"--replay run.rec --fps 30", "drop --fps"},
      {"--replay run.rec --level 3", "drop --level"},
      {"--benchmark", "--benchmark"},
      {"--benchmark run.rec --replay run.rec", "--benchmark"},
      {"--benchmark run.rec --record out.rec", "--benchmark"},
      {"--benchmark run.rec --frames 10",
       "--benchmark: the recording carries its seed, frame times, length and start; drop --frames"},
      {"--no-draw --screenshot a.png --frames 1", "--screenshot needs drawing: drop --no-draw"},
      {"--mode 0", "--mode"},
      {"--mode 5", "--mode"},
      {"--mode story", "--mode"},
      {"--level 0", "--level"},
      {"--level 25", "--level"},
      {"--weapon -1", "--weapon"},
      {"--weapon 19", "--weapon"},
      {"--environment moon", "--environment: moon not in {desert,village,industrial,arena}"},
      {"--quick-play noon", "--quick-play: noon not in {day,dusk}"},
      {"--quick-play day --mode 4", "--quick-play: the team match is no checkpoint level; --mode 1, 2 or 3"},
      {"--quick-play dusk --environment desert", "excludes"},
      {"--replay run.rec --quick-play day", "drop --quick-play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = Outpost(c.args);
    // 2 is the code for a mistake on the command line. Runs that fail later, on a missing
    // recording or missing assets, are expected to give 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: outpost"), std::string::npos);
  }
}

TEST(CommandLine, TheEndsOfEachRangeAreAccepted) {
  testing_support::TempFolder dir;
  // These lie just inside limits that the table above crosses: seed 4294967295 passes where
  // 4294967296 is refused. The upper end of --frames is used by the stop signal test, as such a
  // run is far too long to wait for.
  for (const char* args : {"--frames 1", "--frames 2 --fps 1000", "--frames 1 --fps 1", "--frames 1 --seed 0",
                           "--frames 1 --seed 4294967295"}) {
    SCOPED_TRACE(args);
    const RunResult r = Outpost(std::string("--headless --data-dir ") + dir.path().string() + " " + args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}

TEST(CommandLine, AnEnvironmentIsShownWithItsNavmeshCachedInTheDataFolder) {
  testing_support::TempFolder dir;
  const RunResult r = Outpost("--headless --environment arena --frames 2 --data-dir " + dir.path().string());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Each matching file name adds 1, so the total shows both that the cache was written and that it
  // was written once.
  int cached = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    cached += entry.path().filename().string().starts_with("navmesh-");
  EXPECT_EQ(cached, 1);
}

TEST(CommandLine, HeadlessRunPrintsOneJsonLineAndUsesTheDataFolder) {
  testing_support::TempFolder dir;
  const RunResult r = Outpost("--headless --frames 120 --fps 60 --seed 7 --data-dir " + dir.path().string());
  ASSERT_EQ(r.exitCode, 0);
  // A single newline means nothing else was printed to the standard output, so a script can parse
  // all of it as the report.
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  const auto report = Report(r);
  EXPECT_EQ(report["frames"], 120);
  // 120 frames at 60 a second are 2 simulated seconds, however long the run really took.
  EXPECT_NEAR(report["simulated_seconds"].get<double>(), 2.0, 1e-3);
  EXPECT_GE(report["wall_ms"].get<double>(), 0.0);
  EXPECT_EQ(report["store"], (dir.path() / "prefs.sqlite3").string());
  EXPECT_EQ(report["state_hash"].get<std::string>().size(), 16u);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite3"));
}

// Fresh data folders, so every run starts from the same saved state.
std::string StateHashOf(const std::string& args) {
  testing_support::TempFolder dir;
  const RunResult r = Outpost("--headless --data-dir " + dir.path().string() + " " + args);
  EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.err;
  const auto report = Report(r);
  // Output without a report gives an empty string, which equals no real hash. The exit code check
  // above has normally failed by then, so a comparison for inequality cannot hide a broken run.
  return report.is_object() ? report.value("state_hash", "") : "";
}

TEST(CommandLine, ARecordingReplaysTheSameFramesToTheSameState) {
  testing_support::TempFolder dir;
  const std::string recording = (dir.path() / "run.rec").string();
  const RunResult recorded =
      Outpost("--headless --frames 600 --seed 11 --record " + recording + " --data-dir " + (dir.path() / "a").string());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  // No seed or frame count is given, as both have to come from the recording. The separate data
  // folder keeps anything the first run saved from influencing the replay.
  const RunResult replayed = Outpost("--headless --replay " + recording + " --data-dir " + (dir.path() / "b").string());
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  const auto a = Report(recorded), b = Report(replayed);
  EXPECT_EQ(b["frames"], 600) << "every recorded frame, and not one more";
  // Compared exactly, which holds only if the replay uses the recorded frame times themselves.
  EXPECT_EQ(b["simulated_seconds"], a["simulated_seconds"]);
  EXPECT_EQ(b["state_hash"], a["state_hash"]);

  // This run does not record, so the equal hash also shows that recording leaves the simulation
  // unchanged. The other seed below guards against a hash that would come out the same whatever
  // happened.
  EXPECT_EQ(StateHashOf("--frames 600 --seed 11"), a["state_hash"]) << "the same run again";
  EXPECT_NE(StateHashOf("--frames 600 --seed 12"), a["state_hash"]) << "another seed";
}

// What every benchmark report promises, whatever the machine: each frame of the recording played
// once, frame times in order, and a split by system that covers each frame and nothing twice.
void ExpectConsistentBenchmark(const nlohmann::json& report, size_t frames) {
  // A failing assert leaves only this function. The calling test goes on with its own checks.
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(report["frames"], frames);
  EXPECT_EQ(report["recording_frames"], frames);
  const auto& ms = report["frame_ms"];
  for (const char* field : {"min", "p50", "p99", "max", "mean"}) ASSERT_TRUE(ms.contains(field)) << field;
  EXPECT_LE(ms["min"].get<double>(), ms["p50"].get<double>());
  EXPECT_LE(ms["p50"].get<double>(), ms["p99"].get<double>());
  EXPECT_LE(ms["p99"].get<double>(), ms["max"].get<double>());
  double split = 0;
  for (const char* system : {"physics", "ai", "animation", "audio", "render", "ui", "other"}) {
    ASSERT_TRUE(report["systems_ms"].contains(system)) << system;
    EXPECT_GE(report["systems_ms"][system].get<double>(), 0) << system;
    split += report["systems_ms"][system].get<double>();
  }
  // The mean times the frame count is the time spent in all frames: a mean of 2 ms over 45 frames
  // is 90 ms, and the seven parts must add up to that within about 0.0001 ms. A new system in the
  // report has to be added to the list above, or its share will be missing from the sum.
  const double frameTotal = ms["mean"].get<double>() * static_cast<double>(frames);
  EXPECT_NEAR(split, frameTotal, 1e-6 * frameTotal + 1e-6) << "the split covers each frame, nothing twice";
  // The wall time may be larger, since it can include work between and around the frames.
  EXPECT_LE(frameTotal, report["wall_ms"].get<double>());
  for (const char* field : {"benchmark", "recorded_build", "renderer", "state_hash", "peak_rss_kb"})
    EXPECT_TRUE(report.contains(field)) << field;
}

TEST(CommandLine, ABenchmarkPlaysTheWholeRecordingAndSplitsItsFrameTimesBySystem) {
  testing_support::TempFolder dir;
  const std::string recording = (dir.path() / "level2.rec").string();
  const RunResult recorded = Outpost("--headless --frames 45 --mode 1 --level 2 --record " + recording +
                                     " --data-dir " + (dir.path() / "a").string());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  // A small offscreen window and two rasteriser threads keep the drawing cheap on a shared machine.
  const std::string benchmark = "--headless --window 160x120 --benchmark " + recording + " --data-dir ";
  const RunResult r = Outpost(benchmark + (dir.path() / "b").string() + " --report json", "LP_NUM_THREADS=2");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto report = Report(r);
  ExpectConsistentBenchmark(report, 45);
  EXPECT_EQ(report["renderer"], "opengl");
  EXPECT_EQ(report["state_hash"], Report(recorded)["state_hash"]) << "the recorded start and input, replayed";

  // Without --report json the same benchmark prints text for people, so only a few telling phrases
  // are looked for.
  const RunResult text = Outpost(benchmark + (dir.path() / "c").string(), "LP_NUM_THREADS=2");
  ASSERT_EQ(text.exitCode, 0) << text.err;
  for (const char* line : {"45 frames of 45", "frame time: min", "by system", "physics", "render"})
    EXPECT_NE(text.out.find(line), std::string::npos) << line << " in\n" << text.out;

  const RunResult missing = Outpost("--headless --benchmark " + (dir.path() / "none.rec").string());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot read the recording"), std::string::npos) << missing.err;
}

// The recordings shipped for benchmarking (assets/bench/) play whole, as recordings of another
// build: every frame, whatever the level's result comes to now. Drawing is left out, so a machine
// without a GPU runs them in seconds; the enemies' own ticks show in the AI share.
TEST(CommandLine, EveryShippedRecordingBenchmarksWholeWithoutDrawing) {
  testing_support::TempFolder dir;
  std::vector<std::filesystem::path> recordings;
  for (const auto& entry : std::filesystem::directory_iterator(OUTPOST_BENCH_DIR))
    if (entry.path().extension() == ".rec") recordings.push_back(entry.path());
  // The number is fixed, so adding or removing a shipped recording means changing it here as well.
  // It also keeps an empty folder from passing with nothing tested.
  ASSERT_EQ(recordings.size(), 2u) << "the bot's mode 1 level 24 and a team deathmatch match";
  for (const auto& file : recordings) {
    SCOPED_TRACE(file.filename().string());
    std::string error;
    // Opened here only to learn its frame count, which the benchmark must then reach. Any lets a
    // recording through whatever build made it.
    const auto replay = engine::RigReplay::Open(file, "", error, engine::ReplayBuild::Any);
    ASSERT_TRUE(replay) << error;
    const RunResult r = Outpost("--headless --no-draw --benchmark " + file.string() + " --report json --data-dir " +
                                (dir.path() / file.stem()).string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto report = Report(r);
    ExpectConsistentBenchmark(report, replay->frameCount());
    EXPECT_EQ(report["renderer"], "null");
    EXPECT_GT(report["systems_ms"]["ai"].get<double>(), 0) << "enemies think";
  }
}

TEST(CommandLine, ARecordedStartIsCheckedAsItsFlagWouldBe) {
  struct Case {
    engine::RigTags tags;
    const char* says;
  };
  // The tags are written straight into a recording and so never pass the flag parser. Each value
  // is one the matching flag would refuse, such as mode 9 where 1 to 4 are allowed.
  const Case cases[] = {{{{"seed", "1"}, {"mode", "9"}}, "the recorded mode is \"9\", not a whole number from 1 to 4"},
                        {{{"level", "x"}}, "the recorded level is \"x\""},
                        {{{"environment", "../moon"}}, "the recorded environment \"../moon\" is no place"}};
  testing_support::TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const auto file = dir.path() / "tagged.rec";
    std::string error;
    auto recorder = engine::RigRecorder::Create(file, "another-build", c.tags, error);
    ASSERT_TRUE(recorder) << error;
    recorder->Write(engine::RigFrame{}, 1.f / 60);
    // Closed before the executable starts, so the program finds a finished file.
    recorder->Close();
    const RunResult r = Outpost("--headless --benchmark " + file.string() + " --data-dir " + dir.path().string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A bot's run: the recording carries the level and the bot, and its replay comes to the same
// state, kills and result, frame for frame.
TEST(CommandLine, ABotRunReplaysToTheSameState) {
  testing_support::TempFolder dir;
  const std::string recording = (dir.path() / "bot.rec").string();
  const RunResult recorded = Outpost("--headless --autoplay --mode 1 --level 2 --frames 1800 --seed 5 --record " +
                                     recording + " --data-dir " + (dir.path() / "a").string());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const RunResult replayed = Outpost("--headless --replay " + recording + " --data-dir " + (dir.path() / "b").string());
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  const auto a = Report(recorded), b = Report(replayed);
  // Asserted because the reports are const, and indexing const JSON requires the key to be there.
  ASSERT_TRUE(a.contains("bot")) << recorded.out;
  ASSERT_TRUE(b.contains("bot")) << "the replay plays the recorded level: " << replayed.out;
  // Compared with the recorded run and not with 1800, so a bot that finishes its level early still
  // gives a fair comparison.
  EXPECT_EQ(b["frames"], a["frames"]);
  EXPECT_EQ(b["state_hash"], a["state_hash"]);
  for (const char* field : {"mode", "level", "outcome", "kills", "head_shots", "time_s"})
    EXPECT_EQ(b["bot"][field], a["bot"][field]) << field;
}

// PNG width and height from the header.
glm::ivec2 PngSize(const std::filesystem::path& file) {
  const std::string bytes = ReadFile(file);
  // 24 bytes cover the 8-byte signature, the first chunk's length and type, and then the width at
  // 16 and the height at 20. Anything shorter or without the PNG letters gives 0 by 0, which
  // matches no requested size.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    int v = 0;
    // The most significant byte comes first: 00 00 01 40 gives 256 + 64 = 320. The cast keeps
    // bytes from 0x80 up from turning negative and filling the higher bits.
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

TEST(CommandLine, AHeadlessScreenshotIsDrawnOffscreen) {
  testing_support::TempFolder dir;
  const auto shot = dir.path() / "start.png";
  // Both display variables are removed from the child's environment, so the picture cannot come
  // from a window on the desktop of whoever runs the tests.
  const RunResult r = Outpost("--headless --frames 3 --window 320x200 --screenshot " + shot.string() + " --data-dir " +
                                  dir.path().string(),
                              "env -u DISPLAY -u WAYLAND_DISPLAY");
  // Only this exit code together with this message counts as a machine without OpenGL. Any other
  // failure falls through to the assert.
  if (r.exitCode == 1 && r.err.find("no OpenGL to draw it with") != std::string::npos)
    GTEST_SKIP() << "no offscreen OpenGL on this machine: " << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(PngSize(shot), glm::ivec2(320, 200));
  EXPECT_EQ(Report(r)["frames"], 3);
}

TEST(CommandLine, LevelChoicesStartTheGameplaySceneAtOnce) {
  struct Case {
    const char* args;
    const char* started; // the level start the analytics hear of
  };
  // The second row leaves out --mode and gets episode 1, and the third leaves out --level.
  for (const Case& c : {Case{"--mode 2 --level 3 --weapon 0", "Episode2 Level No3"},
                        Case{"--level 5", "Episode1 Level No5"}, Case{"--mode 4", "Multiplayer"}}) {
    SCOPED_TRACE(c.args);
    // A fresh folder for each row, so the analytics file holds the events of this run alone.
    testing_support::TempFolder dir;
    const RunResult r = Outpost(std::string("--headless --frames 5 --data-dir ") + dir.path().string() + " " + c.args);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(Report(r)["scene"], "GamePlay");
    std::ifstream events(dir.path() / "analytics.jsonl");
    const std::string logged((std::istreambuf_iterator<char>(events)), {});
    EXPECT_NE(logged.find(c.started), std::string::npos) << logged;
  }
  testing_support::TempFolder dir;
  EXPECT_EQ(nlohmann::json::parse(Outpost("--headless --frames 5 --data-dir " + dir.path().string()).out)["scene"],
            "Startup");
}

TEST(CommandLine, QuickPlayStartsTheCheckpointLevelOfTheChoice) {
  for (const char* args : {"--quick-play dusk --mode 3 --level 2", "--quick-play day"}) {
    SCOPED_TRACE(args);
    testing_support::TempFolder dir;
    const RunResult r = Outpost(std::string("--headless --frames 5 --data-dir ") + dir.path().string() + " " + args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Report(r)["scene"], "GamePlay");
    // The level controller says which level it set up; the mission flow would tell the analytics.
    const std::string level = std::string(args).find("--mode 3") != std::string::npos ? "3Level No2" : "1Level No1";
    EXPECT_NE(r.err.find("modevalue " + level), std::string::npos) << r.err;
    // Passes when there is no analytics file at all as well as when there is one without a level
    // start.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "analytics.jsonl") &&
                 ReadFile(dir.path() / "analytics.jsonl").find("Level No") != std::string::npos)
        << "no mission flow";
  }
  testing_support::TempFolder dir;
  // No --frames is given, so the run has to end by itself once the bot has finished the level.
  // Winning then means that the kills equal the number of enemies.
  const auto bot = Report(
      Outpost("--headless --autoplay --quick-play day --mode 3 --level 1 --data-dir " + dir.path().string()))["bot"];
  EXPECT_EQ(bot["outcome"], "won") << bot;
  EXPECT_GT(bot["kills"], 0) << "the level controller's count";
  EXPECT_EQ(bot["kills"], bot["enemies"]);
  EXPECT_GT(bot["time_s"], 0);
}

TEST(CommandLine, DataFolderFallsBackToTheEnvironment) {
  testing_support::TempFolder dir;
  const auto envDir = dir.path() / "from-env";
  // This variable names the data folder itself, whereas XDG_DATA_HOME below names a parent in
  // which the program uses its own "outpost" folder.
  const RunResult r = Outpost("--headless --frames 1", "OUTPOST_DATA_DIR=" + envDir.string());
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(Report(r)["store"], (envDir / "prefs.sqlite3").string());
  // The first variable is removed in case the tests themselves were started with it set, as the
  // expected path depends on it being absent.
  const RunResult xdg =
      Outpost("--headless --frames 1", "env -u OUTPOST_DATA_DIR XDG_DATA_HOME=" + dir.path().string());
  ASSERT_EQ(xdg.exitCode, 0);
  EXPECT_EQ(Report(xdg)["store"], (dir.path() / "outpost" / "prefs.sqlite3").string());
}

// The executable alone in `folder`, as a moved or installed build has it.
std::string PlaceExecutable(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto exe = folder / "outpost";
  std::error_code ec;
  // Hard links do not work across file systems. The error code overload reports that without
  // throwing, and the copy takes over.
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
  // Every place to look in becomes a differently named link to the same shipped folder. The assets
  // are equal everywhere, and only the path in the report tells which place was chosen.
  fs::create_directory_symlink(shipped, root.path() / "prefix/share/outpost/assets");
  fs::create_directory_symlink(shipped, root.path() / "env");
  fs::create_directory_symlink(shipped, root.path() / "flag");

  // Alone, with no assets anywhere: it says what it looked for and stops.
  EXPECT_EQ(RunExecutable(moved, "--headless --frames 1" + dataDir, "env -u OUTPOST_ASSETS").exitCode, 1);
  // Added only now, because the run above needs the moved executable to have nothing beside it.
  fs::create_directory_symlink(shipped, root.path() / "moved/assets");
  // The rows climb the order of preference: the folder beside the executable or in the installed
  // share folder, then the variable over that, then the flag over the variable. Each later row for
  // the moved executable keeps the weaker choices available, so it shows which one wins.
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
    // The path is compared as the link's own, so the program has to report it without resolving it
    // to the shipped folder.
    EXPECT_EQ(nlohmann::json::parse(r.out)["assets"], c.found.string());
  }
  // The moved executable has working assets beside it by now, so it would start if the variable
  // were ignored. Exit code 1 shows that it is not.
  EXPECT_EQ(RunExecutable(moved, "--headless --frames 1" + dataDir, "OUTPOST_ASSETS=" + (root.path() / "gone").string())
                .exitCode,
            1)
      << "a variable naming no folder is an error, not passed over";
}

// Root-mean-square of a 16-bit PCM WAV's samples (the data chunk is found by its tag).
double WavRms(const std::filesystem::path& file) {
  const std::string bytes = ReadFile(file);
  const size_t data = bytes.find("data");
  if (data == std::string::npos || bytes.size() < data + 8) return 0;
  double sum = 0;
  size_t count = 0;
  // The 4-letter tag and the 4-byte chunk size come before the first sample, hence 8. Everything
  // after that up to the end of the file counts as samples, and an odd last byte is left out.
  for (size_t i = data + 8; i + 1 < bytes.size(); i += 2, ++count) {
    // The low byte comes first: 18 FC is 0xFC18, which as a signed 16-bit number is -1000. The
    // inner casts stop a low byte from 0x80 up from spilling its sign into the high one.
    const auto sample =
        static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    sum += static_cast<double>(sample) * sample;
  }
  // Samples of 300 and -400 give the root of 125000, about 354. Silence, an empty chunk and a
  // missing one all give 0 and fail the audibility check.
  return count ? std::sqrt(sum / static_cast<double>(count)) : 0;
}

TEST(CommandLine, CapturedAudioOfTheStartSceneIsAudible) {
  testing_support::TempFolder dir;
  const auto wav = dir.path() / "start.wav";
  const RunResult r =
      Outpost("--headless --frames 300 --data-dir " + dir.path().string() + " --capture-audio " + wav.string());
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_GT(WavRms(wav), 100.0) << "the background loop plays through the sound manager";
}

// Starts the executable with `args`, its output and errors going to files in `dir`.
pid_t SpawnOutpost(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  std::vector<std::string> argv{OUTPOST_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // The pointers lead into the strings of `argv`, so that vector must not change or go away before
  // the spawn. The null added after the loop marks the end of the list.
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Files need nobody to drain them, so the program cannot block on a full pipe while the test is
  // waiting for it.
  posix_spawn_file_actions_addopen(&files, 1, (dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // No shell stands in between, so the returned id is the program's own and a signal sent to it
  // arrives there directly. The caller has to collect the process with waitpid. The id is reset on
  // failure because its content is then unspecified.
  if (posix_spawn(&pid, OUTPOST_EXE, &files, nullptr, raw.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Waits up to `limit` for `done`, looking every tenth of a second.
template <class Done> bool WaitFor(Done done, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  // `done` is asked before the clock, so it gets at least one look even with no time left. It is
  // not called again once it has returned true, which matters for the waitpid below: a process can
  // be collected only once.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

TEST(CommandLine, AStopSignalEndsARunNormallyWithItsStoreSaved) {
  for (const int signal : {SIGTERM, SIGINT}) {
    testing_support::TempFolder dir;
    const auto shot = dir.path() / "end.png";
    // The frame count is far too high to be reached within the waiting times, so an exit can be
    // put down to the signal.
    const pid_t pid = SpawnOutpost({"--headless", "--autoplay", "--frames", "100000000", "--window", "320x200",
                                    "--screenshot", shot.string(), "--data-dir", dir.path().string()},
                                   dir.path());
    ASSERT_GT(pid, 0);
    // Past its start: it has found its assets and made its store.
    const bool started = WaitFor(
        [&] {
          return ReadFile(dir.path() / "stderr.txt").find("assets:") != std::string::npos &&
                 std::filesystem::exists(dir.path() / "prefs.sqlite3");
        },
        std::chrono::seconds(30));
    ::kill(pid, signal);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the process is running and its id once it has ended,
    // which also fills in `status`.
    const bool exited = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(30));
    // A run that ignores the signal is killed and collected here, ahead of the asserts. A failing
    // assert returns at once and would otherwise leave the process running.
    if (!exited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(started) << ReadFile(dir.path() / "stderr.txt");
    ASSERT_TRUE(exited) << "signal " << signal << " left the run going";
    // A process ended by the signal's default action has no exit status, so this shows that the
    // program caught the signal and left by itself.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    const std::string err = ReadFile(dir.path() / "stderr.txt");
    if (WEXITSTATUS(status) == 1 && err.find("no OpenGL to draw it with") != std::string::npos)
      GTEST_SKIP() << "no offscreen OpenGL on this machine: " << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    const auto report = nlohmann::json::parse(ReadFile(dir.path() / "stdout.txt"), nullptr, false);
    ASSERT_TRUE(report.is_object()) << ReadFile(dir.path() / "stdout.txt");
    EXPECT_EQ(report["store"], (dir.path() / "prefs.sqlite3").string());
    // Runs on the folder the stopped run left, which a damaged or still locked store would not
    // allow.
    EXPECT_EQ(Outpost("--headless --frames 1 --data-dir " + dir.path().string()).exitCode, 0)
        << "the store opens again";
  }
}

} // namespace
