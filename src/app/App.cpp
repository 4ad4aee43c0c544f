#include "app/App.h"

#include "app/StateHash.h"

#include "content/EnvironmentViewScene.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePacing.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/data/Assets.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/DataFolder.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace outpost {

namespace {
// Headless runs without a frame budget stop after this much game time.
constexpr int kDefaultHeadlessSeconds = 10;

struct RunResult {
  int frames = 0;
  double simulatedSeconds = 0;
  std::string scene; // the scene running at the end
  double wallMilliseconds = 0;
  uint64_t stateHash = 0;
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

bool ReplayDone(const engine::InputSystem& input) { return input.replay() && input.replay()->finished(); }

// UI space is the window's pixels, so a resized window lays its canvases out anew.
void FollowWindowSize(engine::Engine& engine) {
  auto* render = engine::RenderSystem::Of(engine);
  if (auto* ui = engine::UiSystem::Of(engine); ui && render && render->windowed())
    ui->SetScreenSize(glm::vec2(render->screenSize()));
}

// Runs until the budget is spent or the game quits, then hands the run's figures to `done`; a
// headless run also stops at a scene whose data was refused, since no one is there to read the
// message. In a browser the page runs the frames and this returns at once (engine::RunMainLoop).
void RunFrames(engine::Engine& engine, engine::InputSystem& input, const engine::FramePacing& pacing,
               std::optional<int> budget, FrameClock clock, bool headless, std::function<void(RunResult&)> done) {
  const auto start = std::chrono::steady_clock::now();
  auto r = std::make_shared<RunResult>();
  engine::RunMainLoop(
      [&engine, &input, &pacing, budget, clock, headless, r]() mutable {
        // A replay stops after its last recorded frame, not one frame later.
        if ((budget && r->frames >= *budget) || engine.quitRequested() || ReplayDone(input) ||
            (headless && !engine.lastRefusal().empty()))
          return false;
        FollowWindowSize(engine);
        engine.RunFrame(clock.Next(input, pacing)); // closing the window asks to quit
        ++r->frames;
        return true;
      },
      [&engine, start, r, done = std::move(done)] {
        r->simulatedSeconds = engine.time().realtimeSinceStartup;
        r->scene = engine.activeScene().name();
        r->wallMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        done(*r);
      });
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
  std::cout << report.dump() << std::endl;
}

// Opens --replay before the engine exists: the recorded seed is the run's seed.
bool OpenReplay(const Options& options, std::unique_ptr<engine::RigReplay>& replay, uint32_t& seed) {
  if (!options.replay) return true;
  std::string error;
  replay = engine::RigReplay::Open(*options.replay, OUTPOST_BUILD, error);
  if (!replay) {
    engine::log::Error("{}", error);
    return false;
  }
  const std::string& recorded = replay->Tag("seed");
  std::from_chars(recorded.data(), recorded.data() + recorded.size(), seed);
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
  // The run's figures, and the engine, on the heap: in a browser the page keeps running frames
  // after this call has given the loop away, over a stack that is no longer ours.
  struct Outcome {
    RunResult result;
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
      if (!input.StartRecording(*options.record, OUTPOST_BUILD, {{"seed", std::to_string(seed)}}, error)) {
        engine::log::Error("{}", error);
        return 1;
      }
    }
    if (replay) input.StartReplay(std::move(replay));

    content::RegisterScenes(engine);
    if (options.environment) {
      const std::filesystem::path cache = dataDir.empty() ? std::filesystem::temp_directory_path() : dataDir;
      content::RegisterEnvironmentView(engine, *options.environment, cache);
      engine.LoadScene(content::kEnvironmentViewScene);
    } else {
      LoadFirstScene(engine, options);
    }
    std::optional<int> budget = options.frames;
    if (!budget && options.headless && !input.replay()) budget = kDefaultHeadlessSeconds * options.fps;
    // In a browser the frames outlive this call, and the engine with them (until the tab closes).
    if constexpr (!engine::kMainLoopReturns) owned.release();
    RunFrames(engine, input, pacing, budget, FrameClock(options, windowed), options.headless,
              [outcome, &engine, &store, &render, screenshot = options.screenshot](RunResult& r) {
                outcome->result = r;
                outcome->result.stateHash = StateHash(engine, store.prefs());
                if (screenshot && !render.Screenshot(*screenshot)) outcome->ok = false;
                if (!engine.lastRefusal().empty()) outcome->ok = false; // a scene's data was bad
              });
  } // the engine drains the store as it goes
  if (options.headless || options.report == "json") PrintReport(outcome->result, reportedStore);
  return outcome->ok ? 0 : 1;
}

} // namespace outpost
