#pragma once
// An engine with the game's systems and services installed from a quick test configuration:
// house ads answer in 0.2 s and slots pause 0.3 s, so everything has loaded about 5.5 s after the
// manager is created.

#include "platform/ads/AdNetworkSystem.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"
#include "services/ServicesSetup.h"
#include "support/HeadlessEngine.h"

namespace testing_support {

constexpr double kAllLoaded = 6;

inline AdsConfig QuickAdsConfig() {
  AdsConfig config;
  auto& m = config.manager;
  m.secondaryAds = {.gameId = "game", .interstitialId = " video ", .rewardedId = "rewardedVideo"};
  m.primaryAds.bannerAds = {.bannerIds = {{.bannerId = "banner-high"}, {.bannerId = "banner-all"}}, .initDelay = 0.3f};
  m.primaryAds.interStitialAds = {
      .interstitialIds = {{.interstialId = "inter-high", .adPriceType = AdsPriceType::High},
                          {.interstialId = "inter-medium", .adPriceType = AdsPriceType::Medium},
                          {.interstialId = "inter-all", .adPriceType = AdsPriceType::AllPrices}},
      .initDelay = 0.3f};
  m.primaryAds.rewardedVideoAds = {.rewardedIds = {{.rewardedId = "rewarded-high"}, {.rewardedId = "rewarded-all"}},
                                   .initDelay = 0.3f};
  for (auto* network : {&config.houseAds.primary, &config.houseAds.secondary})
    for (auto& format : network->formats) format.latency = 0.2f;
  config.device.internetReachable = true;
  config.device.memoryMB = 4096;
  config.device.model = "Pixel 7";
  return config;
}

// The store's folder; a base, so it outlives the engine, whose end drains the store into it.
struct ServicesData {
  TempFolder data;
};

class ServicesFixture : protected ServicesData, public HeadlessEngine {
protected:
  engine::UiSystem& ui() { return engine.RequireSystem<engine::UiSystem>(); }
  engine::StoreSystem& store() { return engine.RequireSystem<engine::StoreSystem>(); }

  // Installs the game's systems as the app does, with a store on disk and the services of
  // `config`; the fixture's UI, ad networks and device are reachable through these.
  void Install(AdsConfig config = QuickAdsConfig()) {
    InstallGameSystems(engine, {.storeFile = engine::PreferenceStore::FileIn(data.path())}, std::move(config));
  }
  engine::ads::AdNetworkSystem& ads() { return engine::ads::Networks(); }
  engine::DeviceSystem& device() { return engine::Device(); }

  AdsManager* MakeManager() { return Make("AdsManager")->AddComponent<AdsManager>(InstalledAdsConfig().manager); }
  // Which network's ad is on screen, and its unit or placement.
  std::string Shown() const {
    const auto* ad = engine::ads::Networks().shownAd();
    if (!ad) return "nothing";
    return std::string(engine::ads::NetworkName(ad->network)) + " " + ad->unitId;
  }
  void CloseAd() {
    engine::ads::Networks().CloseShownAd();
    Step();
  }
};

} // namespace testing_support
