#include "app/App.h"

#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>

namespace outpost {

namespace {
// Headless runs without a frame budget stop after this much game time.
constexpr int kDefaultHeadlessSeconds = 10;

struct RunResult {
  int frames = 0;
  double simulatedSeconds = 0;
  double wallMilliseconds = 0;
};

RunResult RunFrames(engine::Engine& engine, int frameBudget, float step) {
  const auto start = std::chrono::steady_clock::now();
  RunResult r;
  while (r.frames < frameBudget && !engine.quitRequested()) {
    engine.RunFrame(step);
    ++r.frames;
  }
  r.simulatedSeconds = engine.time().realtimeSinceStartup;
  r.wallMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return r;
}

engine::AudioOptions AudioFor(const Options& options) {
  engine::AudioOptions audio;
  audio.output = options.headless ? engine::AudioOutputKind::None : engine::AudioOutputKind::Device;
  if (options.captureAudio) audio.capturePath = *options.captureAudio;
  return audio;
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
} // namespace

int RunGame(const Options& options) {
  if (!options.headless)
    engine::log::Info("this build has no window yet; running headless");

  const std::filesystem::path dataDir = engine::ResolveDataFolder(
      options.dataDir ? std::optional<std::filesystem::path>(*options.dataDir) : std::nullopt);
  const std::filesystem::path storePath = engine::PreferenceStore::FileIn(dataDir);

  std::filesystem::path reportedStore;
  RunResult result;
  {
    engine::Engine engine({.seed = options.seed});
    auto& store = engine.AddSystem<engine::StoreSystem>(storePath);
    reportedStore = store.prefs().Persistent() ? store.prefs().Path() : std::filesystem::path{};
    engine.AddSystem<engine::AudioSystem>(engine, AudioFor(options));
    engine.AddSystem<engine::UiSystem>(glm::vec2(1280, 720));
    content::RegisterScenes(engine);
    engine.LoadScene(0);
    const float step = 1.f / static_cast<float>(options.fps);
    const int budget = options.frames.value_or(kDefaultHeadlessSeconds * options.fps);
    result = RunFrames(engine, budget, step);
  } // the engine drains the store as it goes
  PrintReport(result, reportedStore);
  return 0;
}

} // namespace outpost
