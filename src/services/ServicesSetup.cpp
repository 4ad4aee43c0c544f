/*
 * Installs the engine's systems from an ads configuration, keeps that configuration for later
 * lookups and gives GameManager its reachability check. The overload with an assets folder loads
 * the configuration and leaves the work to the other.
 */
#include "services/ServicesSetup.h"

#include "platform/core/Singletons.h"
#include "services/AdUtility.h"
#include "state/GameManager.h"

#include <optional>

namespace {

// Kept like every game singleton: reset when the engine goes, so each run and test starts clean.
std::optional<AdsConfig>& Installed() {
  static std::optional<AdsConfig> installed;
  return installed;
}

} // namespace

const AdsConfig& InstallGameSystems(engine::Engine& engine, engine::SystemsConfig systems,
                                    const std::filesystem::path& assetsDir) {
  // Copied first because systems is moved in the call below, where the order of evaluating
  // arguments is not fixed.
  const std::filesystem::path dataDir = systems.dataDir;
  return InstallGameSystems(engine, std::move(systems), LoadAdsConfig(dataDir, assetsDir).config);
}

const AdsConfig& InstallGameSystems(engine::Engine& engine, engine::SystemsConfig systems, AdsConfig ads) {
  systems.device = ads.device;
  systems.houseAds = ads.houseAds;
  engine::InstallSystems(engine, systems);
  // Registered only while nothing is held, so a repeated install replaces the configuration
  // without adding a second reset.
  if (!Installed()) engine::Singletons::Register([] { Installed().reset(); });
  Installed() = std::move(ads);
  GameManager::Instance().SetNetworkReachability([] { return AdUtility::instance().IsInternetAvailable(); });
  return *Installed();
}

const AdsConfig& InstalledAdsConfig() {
  static const AdsConfig defaults;
  return Installed() ? *Installed() : defaults;
}
