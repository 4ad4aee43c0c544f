#include "services/ServicesSetup.h"

#include "platform/ads/AdNetworkSystem.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceSystem.h"
#include "services/AdUtility.h"
#include "state/GameManager.h"

namespace {

// Keeps the configuration for the scene builders that place the manager and the buttons.
class AdsConfigSystem : public engine::System {
public:
  explicit AdsConfigSystem(AdsConfig config) : config(std::move(config)) {}
  AdsConfig config;
};

} // namespace

const AdsConfig& InstallServices(engine::Engine& engine, const std::filesystem::path& dataDir,
                                 const std::filesystem::path& assetsDir) {
  return InstallServices(engine, dataDir, LoadAdsConfig(dataDir, assetsDir).config);
}

const AdsConfig& InstallServices(engine::Engine& engine, const std::filesystem::path& dataDir, AdsConfig config) {
  auto& installed = engine.AddSystem<AdsConfigSystem>(std::move(config));
  engine.AddSystem<engine::DeviceSystem>(installed.config.device);
  engine.AddSystem<engine::ads::AdNetworkSystem>(installed.config.houseAds);
  engine.AddSystem<engine::AnalyticsSystem>(dataDir);
  GameManager::Instance().SetNetworkReachability([] { return AdUtility::instance().IsInternetAvailable(); });
  return installed.config;
}

const AdsConfig& InstalledAdsConfig() {
  static const AdsConfig defaults;
  const engine::Engine* engine = engine::Engine::Current();
  const auto* installed = engine ? engine->GetSystem<AdsConfigSystem>() : nullptr;
  return installed ? installed->config : defaults;
}
