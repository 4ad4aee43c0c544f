#pragma once
// The systems the game runs, declared in one place and in phase order. The app and the tests
// install them through the same function; the configuration picks what differs between runs (a
// window or the null renderer, an audio device or none, a store on disk or in memory):
//
//   engine::InstallSystems(engine, {.dataDir = dir, .storeFile = engine::PreferenceStore::FileIn(dir)});
//
// docs/engine.md shows the order beside the frame order.

#include "platform/ads/HouseAdConfig.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/DeviceSystem.h"
#include "platform/render/RenderSystem.h"

#include <filesystem>

namespace engine {

class Engine;

struct SystemsConfig {
  // The data folder of the analytics events and the desktop key bindings; empty keeps the events
  // in the log only and the default bindings.
  std::filesystem::path dataDir{};
  // The preference store's file (PreferenceStore::FileIn(dataDir) in the game); empty keeps the
  // preferences in memory.
  std::filesystem::path storeFile{};
  RenderOptions render{}; // the null renderer unless OpenGL is asked for; its size is the UI's too
  AudioOptions audio{};   // no audio device unless one is asked for
  DeviceConfig device{};
  ads::HouseAdConfig houseAds{};
  int maxNavAgents = 256;
};

// Installs every system the game runs into an engine that has none yet, in phase order.
void InstallSystems(Engine& engine, const SystemsConfig& config);

// Where the data folder's key bindings are read from (empty without a data folder).
std::filesystem::path BindingsFileIn(const std::filesystem::path& dataDir);

} // namespace engine
