#include "app/App.h"

#include "content/Scenes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePacing.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/DataFolder.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"
#include "services/ServicesSetup.h"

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
  double wallMilliseconds = 0;
};

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

engine::AudioOptions AudioFor(const Options& options) {
  engine::AudioOptions audio;
  audio.output = options.headless ? engine::AudioOutputKind::None : engine::AudioOutputKind::Device;
  if (options.captureAudio) audio.capturePath = *options.captureAudio;
  return audio;
}

// The frame's real duration: fixed when headless, recorded in a replay, measured in a window.
class FrameClock {
public:
  FrameClock(const Options& o, bool realTime) : step_(1.f / static_cast<float>(o.fps)), realTime_(realTime) {}
  float Next(const engine::InputSystem& input, const engine::FramePacing& pacing) {
    if (const auto* replay = input.replay()) return replay->NextFrameSeconds();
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

// The UI is laid out at the reference height and scaled to the window, so every screen reads the
// same at 800x480 and at 1920x1080.
constexpr float kUiReferenceHeight = 720;
glm::vec2 UiLayoutSize(glm::ivec2 window) {
  return {static_cast<float>(window.x) * kUiReferenceHeight / static_cast<float>(std::max(window.y, 1)),
          kUiReferenceHeight};
}

RunResult RunFrames(engine::Engine& engine, engine::InputSystem& input, const engine::FramePacing& pacing,
                    std::optional<int> budget, FrameClock clock) {
  const auto start = std::chrono::steady_clock::now();
  RunResult r;
  while ((!budget || r.frames < *budget) && !engine.quitRequested()) {
    engine.RunFrame(clock.Next(input, pacing)); // closing the window or a replay's end asks to quit
    ++r.frames;
  }
  r.simulatedSeconds = engine.time().realtimeSinceStartup;
  r.wallMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return r;
}

void PrintReport(const RunResult& r, const std::filesystem::path& storePath) {
  nlohmann::json report = {
      {"frames", r.frames},
      {"simulated_seconds", r.simulatedSeconds},
      {"wall_ms", r.wallMilliseconds},
      {"store", storePath.empty() ? nlohmann::json(nullptr) : nlohmann::json(storePath.string())},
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
} // namespace

int RunGame(const Options& given) {
  Options options = given;
  if (!options.headless && !HasDisplay()) {
    engine::log::Info("no display; running headless");
    options.headless = true;
  }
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
    auto& store = engine.AddSystem<engine::StoreSystem>(storePath);
    reportedStore = store.prefs().Persistent() ? store.prefs().Path() : std::filesystem::path{};
    // Render, then input, then UI: input sees the window, the UI gets pointer events that frame.
    auto& render = engine.AddSystem<engine::RenderSystem>(
        engine, engine::RenderOptions{.renderer = options.headless ? engine::RendererKind::Null : engine::RendererKind::OpenGL,
                                      .width = options.window.x,
                                      .height = options.window.y,
                                      .fullscreen = options.fullscreen});
    auto& input = engine.AddSystem<engine::InputSystem>(
        engine, engine::InputOptions{.desktop = render.windowed(),
                                     .bindingsFile = dataDir.empty() ? std::filesystem::path{} : dataDir / "input_bindings.json"});
    engine.AddSystem<engine::UiSystem>(UiLayoutSize(render.screenSize()));
    engine.AddSystem<engine::AudioSystem>(engine, AudioFor(options));
    InstallServices(engine, dataDir); // device, ad networks, analytics
    // The frame-rate cap and render scale the player's settings ask for.
    auto& pacing = engine.AddSystem<engine::FramePacing>();

    if (options.record) {
      std::string error;
      if (!input.StartRecording(*options.record, OUTPOST_BUILD, {{"seed", std::to_string(seed)}}, error)) {
        engine::log::Error("{}", error);
        return 1;
      }
    }
    if (replay) input.StartReplay(std::move(replay));

    content::RegisterScenes(engine);
    engine.LoadScene(0);
    std::optional<int> budget = options.frames;
    if (!budget && options.headless && !input.replay()) budget = kDefaultHeadlessSeconds * options.fps;
    result = RunFrames(engine, input, pacing, budget, FrameClock(options, render.windowed()));
    if (options.screenshot && !render.Screenshot(*options.screenshot)) ok = false;
  } // the engine drains the store as it goes
  if (options.headless || options.report == "json") PrintReport(result, reportedStore);
  return ok ? 0 : 1;
}

} // namespace outpost
