#include "app/App.h"

#include "app/StateHash.h"

#include "bot/Autoplay.h"
#include "levelflow/GamePlayHandler.h"

#include "content/EnvironmentViewScene.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePacing.h"
#include "platform/core/Log.h"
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
  std::vector<float> frameMilliseconds; // wall time of each frame
  double simulatedSeconds = 0;
  std::string scene; // the scene running at the end
  double wallMilliseconds = 0;
  uint64_t stateHash = 0;
  std::optional<nlohmann::json> bot; // what the bot's level came to
};

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

engine::AudioOptions AudioFor(const Options& options) {
  engine::AudioOptions audio;
  audio.output = options.headless ? engine::AudioOutputKind::None : engine::AudioOutputKind::Device;
  if (options.captureAudio) audio.capturePath = *options.captureAudio;
  return audio;
}

// A window, or nothing when headless; a headless screenshot draws into an offscreen window.
engine::RenderOptions RenderFor(const Options& options) {
  const bool draw = !options.headless || options.screenshot;
  return {.renderer = draw ? engine::RendererKind::OpenGL : engine::RendererKind::Null,
          .width = options.window.x,
          .height = options.window.y,
          .fullscreen = options.fullscreen && !options.headless,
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

// Runs until the budget is spent or the game quits; a headless run also stops at a scene whose
// data was refused, since no one is there to read the message.
RunResult RunFrames(engine::Engine& engine, engine::InputSystem& input, const engine::FramePacing& pacing,
                    std::optional<int> budget, FrameClock clock, bool headless) {
  RunResult r;
  r.frameMilliseconds.reserve(budget ? static_cast<size_t>(*budget) : 0);
  const auto start = std::chrono::steady_clock::now();
  // A replay stops after its last recorded frame, not one frame later.
  while ((!budget || r.frames < *budget) && !engine.quitRequested() && !ReplayDone(input) &&
         !(headless && !engine.lastRefusal().empty())) {
    FollowWindowSize(engine);
    const auto frameStart = std::chrono::steady_clock::now();
    engine.RunFrame(clock.Next(input, pacing)); // closing the window asks to quit
    r.frameMilliseconds.push_back(
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
    ++r.frames;
    if (headless && BotFinished(engine)) break;
  }
  r.simulatedSeconds = engine.time().realtimeSinceStartup;
  r.scene = engine.activeScene().name();
  r.wallMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return r;
}

float Percentile(std::vector<float> values, float p) {
  if (values.empty()) return 0;
  const auto at = static_cast<size_t>(p * static_cast<float>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// The bot's level: its result, the kills, the seconds the countdown ran and the frame times.
std::optional<nlohmann::json> BotReport(engine::Engine& engine, const RunResult& r) {
  const auto* bot = engine.FindObjectOfType<bot::Autoplay>();
  if (!bot) return std::nullopt;
  const GameManager& game = GameManager::Instance();
  const GamePlayHandler* flow = bot->flow.Get();
  return nlohmann::json{{"mode", game.currentMode},
                        {"level", game.currentLevelNumber},
                        {"outcome", bot::OutcomeName(bot->outcome())},
                        {"kills", game.enemiesDied},
                        {"head_shots", game.headShot},
                        {"enemies", game.totalEnemies},
                        {"time_s", flow ? flow->totallTime - std::max(0.f, flow->CurrentTime) : 0.f},
                        {"frame_ms_p50", Percentile(r.frameMilliseconds, 0.5f)},
                        {"frame_ms_p99", Percentile(r.frameMilliseconds, 0.99f)}};
}

void PrintReport(const RunResult& r, const std::filesystem::path& storePath) {
  nlohmann::json report = {
      {"frames", r.frames},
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

std::optional<int> TagNumber(const engine::RigReplay& replay, std::string_view key) {
  const std::string& text = replay.Tag(key);
  int value = 0;
  if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{})
    return std::nullopt;
  return value;
}

// What a recording must carry to start where it started: the seed, the level and the bot.
std::vector<std::pair<std::string, std::string>> RecordingTags(const Options& o, uint32_t seed) {
  std::vector<std::pair<std::string, std::string>> tags{{"seed", std::to_string(seed)}};
  if (o.mode) tags.emplace_back("mode", std::to_string(*o.mode));
  if (o.level) tags.emplace_back("level", std::to_string(*o.level));
  if (o.weapon) tags.emplace_back("weapon", std::to_string(*o.weapon));
  if (o.autoplay) tags.emplace_back("autoplay", "1");
  return tags;
}

// Opens --replay before the engine exists: the recorded seed is the run's seed, and a recording of
// a level starts that level (a bot's recording runs the bot too, so that it presses START on the
// same frame; the input it gives is the recorded one).
bool OpenReplay(Options& options, std::unique_ptr<engine::RigReplay>& replay, uint32_t& seed) {
  if (!options.replay) return true;
  std::string error;
  replay = engine::RigReplay::Open(*options.replay, OUTPOST_BUILD, error);
  if (!replay) {
    engine::log::Error("{}", error);
    return false;
  }
  const std::string& recorded = replay->Tag("seed");
  std::from_chars(recorded.data(), recorded.data() + recorded.size(), seed);
  if (const auto mode = TagNumber(*replay, "mode")) options.mode = mode;
  if (const auto level = TagNumber(*replay, "level")) options.level = level;
  if (const auto weapon = TagNumber(*replay, "weapon")) options.weapon = weapon;
  if (TagNumber(*replay, "autoplay")) options.autoplay = true;
  return true;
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
  engine.LoadScene("GamePlay");
}
} // namespace

int RunGame(const Options& given) {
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
  RunResult result;
  bool ok = true;
  {
    engine::Engine engine({.seed = seed});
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
    result = RunFrames(engine, input, pacing, budget, FrameClock(options, windowed), options.headless);
    result.stateHash = StateHash(engine, store.prefs());
    result.bot = BotReport(engine, result);
    if (options.screenshot && !render.Screenshot(*options.screenshot)) ok = false;
    if (!engine.lastRefusal().empty()) ok = false; // a scene's data was bad
  }                                                // the engine drains the store as it goes
  if (options.headless || options.report == "json") PrintReport(result, reportedStore);
  return ok ? 0 : 1;
}

} // namespace outpost
