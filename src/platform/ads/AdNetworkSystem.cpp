/*
 * Ties two network front ends to one shared house-ad provider and drives it from the input phase.
 */
#include "platform/ads/AdNetworkSystem.h"

#include "platform/ads/HouseAdProvider.h"
#include "platform/core/Engine.h"

namespace engine::ads {

// provider_ is declared before both networks, so it exists when they are constructed from it.
AdNetworkSystem::AdNetworkSystem(HouseAdConfig config)
    : provider_(std::make_shared<HouseAdProvider>(std::move(config))), primary_(provider_), secondary_(provider_) {}

AdNetworkSystem::~AdNetworkSystem() = default;

const HouseAdConfig& AdNetworkSystem::config() const { return provider_->config(); }

const FullScreenAd* AdNetworkSystem::shownAd() const { return provider_->fullScreen(); }

void AdNetworkSystem::CloseShownAd() { provider_->CloseFullScreen(); }

void AdNetworkSystem::Input(Engine& engine) {
  // Advancing first lets the panel show the provider's state of this frame.
  provider_->Advance(engine.time().realtimeSinceStartup);
  panel_.Sync(engine, provider_);
}

AdNetworkSystem& Networks() { return Engine::CurrentSystem<AdNetworkSystem>(); }

} // namespace engine::ads
