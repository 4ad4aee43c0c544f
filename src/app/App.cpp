#include "app/App.h"

#include "app/Benchmark.h"
#include "app/StateHash.h"

#include "bot/Autoplay.h"
#include "content/EnvironmentData.h"
#include "content/EnvironmentViewScene.h"
#include "content/Scenes.h"
#include "levelcontrol/GamePlayManager.h"
#include "levelcontrol/LevelStatistics.h"
#include "levelflow/CalculateTime.h"
#include "levelflow/GamePlayHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePacing.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/StopSignal.h"
#include "platform/data/Assets.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/DataFolder.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace outpost {

namespace {
// Headless runs without a frame budget stop after this much game time.
constexpr int kDefaultHeadlessSeconds = 10;
// A headless bot run stops at its result; this caps a run that never gets there.
constexpr int kBotHeadlessSeconds = 900;

struct RunResult {
  int frames = 0;
  double simulatedSeconds = 0;
  std::string scene; // the scene running at the end
  double wallMilliseconds = 0;
  uint64_t stateHash = 0;
  std::optional<nlohmann::json> bot; // what the bot's level came to
};

// A browser page always has its canvas.
bool HasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#endif
}

engine::AudioOptions AudioFor(const Options& options) {
  engine::AudioOptions audio;
  audio.output = options.headless ? engine::AudioOutputKind::None : engine::AudioOutputKind::Device;
  if (options.captureAudio) audio.capturePath = *options.captureAudio;
  return audio;
}

// A window, or nothing when headless; a headless screenshot or benchmark draws into an offscreen
// window, unless told to draw nothing. A benchmark never waits for the display.
engine::RenderOptions RenderFor(const Options& options) {
  const bool draw = !options.noDraw && (!options.headless || options.screenshot || options.benchmark);
  return {.renderer = draw ? engine::RendererKind::OpenGL : engine::RendererKind::Null,
          .width = options.window.x,
          .height = options.window.y,
          .fullscreen = options.fullscreen && !options.headless,
          .vsync = !options.benchmark,
          .offscreen = options.headless};
}

engine::SystemsConfig SystemsFor(const Options& options, const std::filesystem::path& dataDir,
                                 const std::filesystem::path& storePath) {
  return {.dataDir = dataDir, .storeFile = storePath, .render = RenderFor(options), .audio = AudioFor(options)};
}

// The frame's real duration: fixed when headless, recorded in a replay, measured in a window.
class FrameClock {
public:
  FrameClock(const Options& o, bool realTime) : step_(1.f / static_cast<float>(o.fps)), realTime_(realTime) {}
  float Next(const engine::InputSystem& input, const engine::FramePacing& pacing) {
    if (const auto* replay = input.replay()) return replay->nextFrameSeconds();
    if (!realTime_) return step_;
    // The player's frame-rate cap: wait out the rest of the shortest frame it allows.
    const auto shortest = std::chrono::duration<double>(pacing.minimumFrameSeconds());
    if (std::chrono::steady_clock::now() - last_ < shortest) std::this_thread::sleep_until(last_ + shortest);
    const auto now = std::chrono::steady_clock::now();
    const float seconds = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return seconds;
  }

private:
  float step_;
  bool realTime_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// A headless bot run ends a few seconds after the level's result, so the result panel is seen.
constexpr float kSecondsAfterResult = 2;
bool BotFinished(engine::Engine& engine) {
  const auto* bot = engine.FindObjectOfType<bot::Autoplay>();
  return bot && bot->secondsSinceOutcome() >= kSecondsAfterResult;
}

bool ReplayDone(const engine::InputSystem& input) { return input.replay() && input.replay()->finished(); }

// UI space is the window's pixels, so a resized window lays its canvases out anew.
void FollowWindowSize(engine::Engine& engine) {
  auto* render = engine::RenderSystem::Of(engine);
  if (auto* ui = engine::UiSystem::Of(engine); ui && render && render->windowed())
    ui->SetScreenSize(glm::vec2(render->screenSize()));
}

// Runs until the budget is spent, the game quits or the process is told to stop, then hands the run's figures to
// `done`; a headless run also stops at a scene whose data was refused, since no one is there to read the message, and a
// bot's run when its level is over. In a browser the page runs the frames and this returns at once
// (engine::RunMainLoop).
void RunFrames(engine::Engine& engine, engine::InputSystem& input, const engine::FramePacing& pacing,
               std::optional<int> budget, FrameClock clock, bool headless, FrameTimes* timed,
               std::function<void(RunResult&)> done) {
  const auto start = std::chrono::steady_clock::now();
  auto r = std::make_shared<RunResult>();
  engine::RunMainLoop(
      [&engine, &input, &pacing, budget, clock, headless, timed, r]() mutable {
        // A replay stops after its last recorded frame, not one frame later.
        if ((budget && r->frames >= *budget) || engine.quitRequested() || engine::stopSignalled() ||
            ReplayDone(input) || (headless && !engine.lastRefusal().empty()))
          return false;
        FollowWindowSize(engine);
        engine.RunFrame(clock.Next(input, pacing)); // closing the window asks to quit
        if (timed) timed->Add(engine.frameTiming());
        ++r->frames;
        // A replayed bot run ends with its recording: a recording of another build may reach
        // the level's result sooner or later than it did when recorded.
        return !(headless && !input.replay() && BotFinished(engine));
      },
      [&engine, start, r, done = std::move(done)] {
        r->simulatedSeconds = engine.time().realtimeSinceStartup;
        r->scene = engine.activeScene().name();
        r->wallMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        done(*r);
      });
}

// A level's kills, its enemies and the seconds its clock ran: the mission flow's count, or the
// level controller's in a checkpoint level.
struct LevelTally {
  int kills = 0, enemies = 0;
  float seconds = 0;
};

LevelTally Tally(const GamePlayHandler* flow) {
  const GameManager& game = GameManager::Instance();
  if (flow) return {game.enemiesDied, game.totalEnemies, flow->totallTime - std::max(0.f, flow->CurrentTime)};
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  if (!manager) return {game.enemiesDied, game.totalEnemies, 0};
  return {manager->enemydeadcount, manager->LevelMg ? manager->LevelMg->NumberOfenemies : 0,
          CalculateTime::instance ? CalculateTime::instance->myTime : 0.f};
}

// The bot's level: its result, the kills, the seconds the countdown ran and the frame times.
std::optional<nlohmann::json> BotReport(engine::Engine& engine, const FrameTimes* times) {
  const auto* bot = engine.FindObjectOfType<bot::Autoplay>();
  if (!bot) return std::nullopt;
  const GameManager& game = GameManager::Instance();
  const LevelTally tally = Tally(bot->flow.Get());
  return nlohmann::json{{"mode", game.currentMode},
                        {"level", game.currentLevelNumber},
                        {"outcome", bot::OutcomeName(bot->outcome())},
                        {"kills", tally.kills},
                        {"head_shots", game.headShot},
                        {"enemies", tally.enemies},
                        {"time_s", tally.seconds},
                        {"frame_ms_p50", times ? times->Summary().p50Ms : 0.0},
                        {"frame_ms_p99", times ? times->Summary().p99Ms : 0.0}};
}

void PrintReport(const RunResult& r, const FrameTimes& times, const std::filesystem::path& storePath) {
  nlohmann::json report = {
      {"frames", r.frames},
      {"frame_ms", FrameTimesJson(times.Summary())},
      {"peak_rss_kb", PeakRssKilobytes()},
      {"simulated_seconds", r.simulatedSeconds},
      {"scene", r.scene},
      {"wall_ms", r.wallMilliseconds},
      {"state_hash", StateHashText(r.stateHash)},
      {"store", storePath.empty() ? nlohmann::json(nullptr) : nlohmann::json(storePath.string())},
      {"assets", engine::Assets().folder.string()},
  };
  if (r.bot) report["bot"] = *r.bot;
  std::cout << report.dump() << std::endl;
}

// What a recording keeps besides the input: the seed and the start choices, so its replay starts
// where it did.
engine::RigTags RecordingTags(const Options& options, uint32_t seed) {
  engine::RigTags tags{{"seed", std::to_string(seed)}};
  for (const auto& [key, value] :
       {std::pair{"mode", options.mode}, {"level", options.level}, {"weapon", options.weapon}})
    if (value) tags.emplace_back(key, std::to_string(*value));
  if (options.environment) tags.emplace_back("environment", *options.environment);
  if (options.quickPlay) tags.emplace_back("quick_play", *options.quickPlay);
  if (options.autoplay) tags.emplace_back("autoplay", "1");
  return tags;
}

// A recorded start choice, checked as its flag would be: absent is nullopt; a bad one is a problem.
std::optional<int> TagNumber(const engine::RigReplay& replay, std::string_view key, WholeRange range,
                             std::string& problem) {
  const std::string& text = replay.Tag(key);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size() && value >= range.low && value <= range.high)
    return static_cast<int>(value);
  problem =
      fmt::format("the recorded {} is \"{}\", not a whole number from {} to {}", key, text, range.low, range.high);
  return std::nullopt;
}

bool KnownPlace(std::string_view name) {
  return std::find(std::begin(content::kEnvironmentNames), std::end(content::kEnvironmentNames), name) !=
         std::end(content::kEnvironmentNames);
}

// Opens --replay or --benchmark before the engine exists: the recorded seed is the run's seed and
// the recorded start its start. A benchmark takes a recording of another build, and says so.
bool OpenReplay(Options& options, std::unique_ptr<engine::RigReplay>& replay, uint32_t& seed) {
  if (!options.replayed()) return true;
  std::string error;
  const auto accept = options.benchmark ? engine::ReplayBuild::Any : engine::ReplayBuild::Same;
  replay = engine::RigReplay::Open(*options.replayed(), OUTPOST_BUILD, error, accept);
  if (!replay) {
    engine::log::Error("{}", error);
    return false;
  }
  if (replay->recordedBuild() != OUTPOST_BUILD)
    engine::log::Warn("{}: recorded by build \"{}\"; this build \"{}\" may play it differently", *options.replayed(),
                      replay->recordedBuild(), OUTPOST_BUILD);
  std::string problem;
  seed = static_cast<uint32_t>(TagNumber(*replay, "seed", kSeeds, problem).value_or(0));
  options.mode = TagNumber(*replay, "mode", kModes, problem);
  options.level = TagNumber(*replay, "level", kLevels, problem);
  options.weapon = TagNumber(*replay, "weapon", kWeapons, problem);
  if (const std::string& place = replay->Tag("environment"); !place.empty()) {
    if (KnownPlace(place))
      options.environment = place;
    else
      problem = fmt::format("the recorded environment \"{}\" is no place of the game", place);
  }
  if (const std::string& time = replay->Tag("quick_play"); !time.empty()) {
    if (TimeOfDayNumber(time) > 0)
      options.quickPlay = time;
    else
      problem = fmt::format("the recorded quick-play time of day \"{}\" is neither day nor dusk", time);
  }
  // A bot's recording runs the bot too, so that it presses START on the same frame; the input it
  // gives is the recorded one.
  if (!replay->Tag("autoplay").empty()) options.autoplay = true;
  if (problem.empty()) return true;
  engine::log::Error("{}: {}", *options.replayed(), problem);
  return false;
}

// The benchmark's report; a run that ended before the recording did is a failure.
bool ReportBenchmark(const Options& options, const RunResult& run, const FrameTimes& times, size_t recorded,
                     const std::string& recordedBuild, bool drew) {
  const BenchmarkReport report{.recording = *options.benchmark,
                               .recordedBuild = recordedBuild,
                               .recordingFrames = recorded,
                               .wallMs = run.wallMilliseconds,
                               .times = times.Summary(),
                               .renderer = drew ? "opengl" : "null",
                               .stateHash = StateHashText(run.stateHash)};
  PrintBenchmark(std::cout, report, options.report == "json");
  if (report.times.frames == recorded) return true;
  engine::log::Error("{}: the run ended after {} of its {} frames (in scene {})", *options.benchmark,
                     report.times.frames, recorded, run.scene);
  return false;
}

// The first scene: the start-up scene, or the gameplay scene with the choices the menus would
// have stored.
void LoadFirstScene(engine::Engine& engine, const Options& options) {
  if (!options.startsLevel()) {
    engine.LoadScene(0);
    return;
  }
  GameManager& game = GameManager::Instance();
  if (options.mode) {
    game.currentMode = *options.mode;
    game.TDMMode = *options.mode == 4;
  }
  if (options.level) game.currentLevelNumber = *options.level;
  if (options.weapon) game.selectedWeapon = *options.weapon;
  if (options.quickPlay) {
    game.quickPlay = true;
    game.currentEnv = TimeOfDayNumber(*options.quickPlay);
  }
  engine.LoadScene("GamePlay");
}
} // namespace

int RunGame(const Options& given) {
  engine::WatchStopSignals(); // first, so no library sets its own handler in its place
  Options options = given;
  if (!options.headless && !HasDisplay()) {
    engine::log::Info("no display; running headless");
    options.headless = true;
  }
  const engine::AssetLocation assets = engine::LocateAssets(engine::AssetSearchHere(options.assets));
  if (!assets) {
    engine::log::Error("{}", assets.problem);
    return 1;
  }
  engine::UseAssets(assets);
  engine::log::Info("assets: {}", assets.folder.string());
  uint32_t seed = options.seed;
  std::unique_ptr<engine::RigReplay> replay;
  if (!OpenReplay(options, replay, seed)) return 1;

  const std::filesystem::path dataDir = engine::ResolveDataFolder(
      options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt);
  const std::filesystem::path storePath = engine::PreferenceStore::FileIn(dataDir);

  std::filesystem::path reportedStore;
  // The run's figures, and the engine, on the heap: in a browser the page keeps running frames
  // after this call has given the loop away, over a stack that is no longer ours.
  struct Outcome {
    RunResult result;
    std::optional<FrameTimes> times;
    bool ok = true;
  };
  auto outcome = std::make_shared<Outcome>();
  {
    auto owned = std::make_unique<engine::Engine>(engine::EngineOptions{.seed = seed});
    engine::Engine& engine = *owned;
    InstallGameSystems(engine, SystemsFor(options, dataDir, storePath)); // with the device and ads of ads.json
    auto& store = engine.RequireSystem<engine::StoreSystem>();
    reportedStore = store.prefs().persistent() ? store.prefs().path() : std::filesystem::path{};
    auto& render = engine.RequireSystem<engine::RenderSystem>();
    if (options.screenshot && !render.windowed()) {
      engine::log::Error("--screenshot {}: no OpenGL to draw it with (see the render line above)", *options.screenshot);
      return 1;
    }
    const bool windowed = render.windowed() && !options.headless; // headless screenshots draw offscreen
    auto& input = engine.RequireSystem<engine::InputSystem>();
    auto& pacing = engine.RequireSystem<engine::FramePacing>(); // the player's frame-rate cap

    if (options.record) {
      std::string error;
      if (!input.StartRecording(*options.record, OUTPOST_BUILD, RecordingTags(options, seed), error)) {
        engine::log::Error("{}", error);
        return 1;
      }
    }
    const size_t recordedFrames = replay ? replay->frameCount() : 0;
    const std::string recordedBuild = replay ? replay->recordedBuild() : std::string();
    if (replay) input.StartReplay(std::move(replay));

    const std::filesystem::path navCache = dataDir.empty() ? std::filesystem::temp_directory_path() : dataDir;
    content::RegisterScenes(engine, {.navCacheFolder = navCache, .autoplay = options.autoplay});
    if (options.environment) {
      content::RegisterEnvironmentView(engine, *options.environment, navCache);
      engine.LoadScene(content::kEnvironmentViewScene);
    } else {
      LoadFirstScene(engine, options);
    }
    std::optional<int> budget = options.frames;
    if (!budget && options.headless && !input.replay())
      budget = (options.autoplay ? kBotHeadlessSeconds : kDefaultHeadlessSeconds) * options.fps;
    // Frame times are kept for a report only: a long windowed session keeps none.
    const bool reports = options.headless || options.report == "json" || options.benchmark;
    outcome->times.emplace(static_cast<size_t>(budget.value_or(0)) + recordedFrames);
    // In a browser the frames outlive this call, and the engine with them (until the tab closes).
    if constexpr (!engine::kMainLoopReturns) owned.release();
    RunFrames(engine, input, pacing, budget, FrameClock(options, windowed), options.headless,
              reports ? &*outcome->times : nullptr,
              [outcome, &engine, &store, &render, options, recordedFrames, recordedBuild](RunResult& r) {
                outcome->result = r;
                outcome->result.stateHash = StateHash(engine, store.prefs());
                outcome->result.bot = BotReport(engine, &*outcome->times);
                if (options.benchmark && !ReportBenchmark(options, outcome->result, *outcome->times, recordedFrames,
                                                          recordedBuild, render.windowed()))
                  outcome->ok = false;
                if (options.screenshot && !render.Screenshot(*options.screenshot)) outcome->ok = false;
                if (!engine.lastRefusal().empty()) outcome->ok = false; // a scene's data was bad
              });
  } // the engine drains the store as it goes
  if (!options.benchmark && (options.headless || options.report == "json"))
    PrintReport(outcome->result, *outcome->times, reportedStore);
  return outcome->ok ? 0 : 1;
}

} // namespace outpost
