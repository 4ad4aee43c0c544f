#pragma once
// The local provider behind both house-ad networks: it answers loads after the configured
// latency with a fill or a failure, keeps the one full-screen ad on screen with its clock, and
// delivers every callback on the main thread, in the order it was posted, when the ad system
// advances it in the frame's input phase.

#include "platform/ads/HouseAdConfig.h"
#include "platform/ui/Sprite.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine::ads {

// The full-screen house ad on screen.
struct FullScreenAd {
  AdNetworkKind network = AdNetworkKind::Primary;
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  float length = 0;   // real seconds to watch it to the end
  double watched = 0; // real seconds it has been on screen
  bool finished = false;
  std::function<void()> onFinished;            // once, when watched to the end
  std::function<void(bool finished)> onClosed; // once, when it leaves the screen
  std::function<void()> onClicked;             // the call to action
  float secondsLeft() const { return finished ? 0.f : length - static_cast<float>(watched); }
};

class HouseAdProvider {
public:
  explicit HouseAdProvider(HouseAdConfig config);

  const HouseAdConfig& config() const { return config_; }
  double now() const { return now_; }

  // Runs `deliver` on the main thread `delay` real seconds from now (at the earliest in the next
  // advance), after everything posted before it for the same moment.
  void Post(double delay, std::function<void()> deliver);
  // A network answers loads once it is initialised.
  void SetInitialized(AdNetworkKind network) { initialized_[static_cast<size_t>(network)] = true; }
  bool IsInitialized(AdNetworkKind network) const { return initialized_[static_cast<size_t>(network)]; }
  // A load's answer: empty for a fill, else the failure. An uninitialised network fails every
  // load; then the configured failures come first, then the fill draw.
  std::optional<AdError> DecideLoad(AdNetworkKind network, AdFormat format);
  // A show's answer: empty when it may go on screen.
  std::optional<AdError> DecideShow(AdNetworkKind network, AdFormat format);
  float Latency(AdNetworkKind network, AdFormat format) const { return config_[network][format].latency; }

  // Puts `ad` on screen (DecideShow said yes). Its length comes from the format.
  void StartFullScreen(FullScreenAd ad);
  const FullScreenAd* fullScreen() const { return fullScreen_ ? &*fullScreen_ : nullptr; }
  // The close button or the back key: the ad leaves the screen, finished or not.
  void CloseFullScreen();
  // The call to action.
  void ClickFullScreen();

  // Moves the clock to `now` (real seconds): the ad on screen runs, then due callbacks arrive.
  void Advance(double now);

  // The images of the house ads (icons, the ad-choices mark).
  SpriteLibrary& sprites() { return sprites_; }

private:
  struct Pending {
    double due;
    uint64_t order;
    std::function<void()> deliver;
  };
  struct Counters {
    int loads = 0, shows = 0;
  };
  Counters& CountersOf(AdNetworkKind network, AdFormat format);

  HouseAdConfig config_;
  std::mt19937 random_;
  std::array<Counters, 2 * kAdFormatCount> counters_{};
  double now_ = 0;
  uint64_t nextOrder_ = 0;
  std::vector<Pending> pending_, delivering_;
  std::optional<FullScreenAd> fullScreen_;
  std::array<bool, 2> initialized_{};
  SpriteLibrary sprites_;
};

} // namespace engine::ads
