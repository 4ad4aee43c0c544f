#pragma once
// Puts the game's systems into an engine with the phone's services, the two ad networks and the
// analytics sink set up from ads.json (the data folder's, else the default in assets), keeps that
// configuration for the scene builders that place the manager and the buttons, and lets
// GameManager ask the device whether the internet is reachable. The app calls it once, before the
// first scene; the tests that run the game's services call it the same way.

#include "platform/data/Assets.h"
#include "platform/systems/GameSystems.h"
#include "services/AdsConfig.h"

#include <filesystem>

namespace engine {
class Engine;
}

// Installs every system (engine::InstallSystems) with the device and house-ad settings of the
// ads configuration in place of those in `systems`; returns the ads configuration it used.
const AdsConfig& InstallGameSystems(engine::Engine& engine, engine::SystemsConfig systems,
                                    const std::filesystem::path& assetsDir = engine::Assets().folder);
// The same from an ads configuration at hand (tests, tools).
const AdsConfig& InstallGameSystems(engine::Engine& engine, engine::SystemsConfig systems, AdsConfig ads);
// The configuration the running engine was set up with (the defaults when none was).
const AdsConfig& InstalledAdsConfig();
