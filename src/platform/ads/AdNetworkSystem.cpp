#include "platform/ads/AdNetworkSystem.h"

#include "platform/ads/HouseAdProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine::ads {

AdNetworkSystem::AdNetworkSystem(HouseAdConfig config)
    : provider_(std::make_shared<HouseAdProvider>(std::move(config))), primary_(provider_), secondary_(provider_) {}

AdNetworkSystem::~AdNetworkSystem() = default;

const HouseAdConfig& AdNetworkSystem::config() const { return provider_->config(); }

const FullScreenAd* AdNetworkSystem::ShownAd() const { return provider_->fullScreen(); }

void AdNetworkSystem::CloseShownAd() { provider_->CloseFullScreen(); }

void AdNetworkSystem::Input(Engine& engine) {
  provider_->Advance(engine.time().realtimeSinceStartup);
  panel_.Sync(engine, provider_);
}

AdNetworkSystem& Networks() {
  Engine* engine = Engine::Current();
  if (!engine) {
    static AdNetworkSystem detached;
    return detached;
  }
  if (auto* system = engine->GetSystem<AdNetworkSystem>()) return *system;
  log::Info("ads: no ad networks were set up; using the default house ads");
  return engine->AddSystem<AdNetworkSystem>();
}

} // namespace engine::ads
