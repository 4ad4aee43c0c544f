#pragma once
// The two ad networks as an engine system. Both are served by the local house-ad provider; their
// callbacks arrive on the main thread in the input phase of a frame, and the full-screen house
// ad is kept on screen as a panel.
//
//   engine::ads::Networks().primary().Initialize({});

#include "platform/ads/HouseAdConfig.h"
#include "platform/ads/HouseAdPanels.h"
#include "platform/ads/PrimaryNetwork.h"
#include "platform/ads/SecondaryNetwork.h"
#include "platform/core/System.h"

#include <memory>

namespace engine::ads {

class HouseAdProvider;
struct FullScreenAd;

class AdNetworkSystem : public System {
public:
  explicit AdNetworkSystem(HouseAdConfig config = {});
  ~AdNetworkSystem() override;

  PrimaryNetwork& primary() { return primary_; }
  SecondaryNetwork& secondary() { return secondary_; }
  const HouseAdConfig& config() const;

  // The full-screen ad on screen, or nullptr.
  const FullScreenAd* shownAd() const;
  // What the panel's close button does: the ad leaves the screen, watched or not.
  void CloseShownAd();
  FullScreenPanel& panel() { return panel_; }

  void Input(Engine& engine) override;

private:
  std::shared_ptr<HouseAdProvider> provider_;
  PrimaryNetwork primary_;
  SecondaryNetwork secondary_;
  FullScreenPanel panel_;
};

// The running engine's ad networks (installed by InstallSystems; none is a set-up fault: logged,
// then abort).
AdNetworkSystem& Networks();

} // namespace engine::ads
