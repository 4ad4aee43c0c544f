#pragma once
// Puts the phone's services, the two ad networks and the analytics sink into an engine, from
// ads.json (the data folder's, else the default in assets), and lets GameManager ask the device
// whether the internet is reachable. The app calls it once, before the first scene.

#include "platform/data/Assets.h"
#include "services/AdsConfig.h"

#include <filesystem>

namespace engine {
class Engine;
}

// Adds DeviceSystem, AdNetworkSystem and AnalyticsSystem; returns the configuration it used.
const AdsConfig& InstallServices(engine::Engine& engine, const std::filesystem::path& dataDir,
                                 const std::filesystem::path& assetsDir = engine::Assets().folder);
// The same from a configuration at hand (tests, tools).
const AdsConfig& InstallServices(engine::Engine& engine, const std::filesystem::path& dataDir, AdsConfig config);
// The configuration the running engine was set up with (the defaults when none was).
const AdsConfig& InstalledAdsConfig();
