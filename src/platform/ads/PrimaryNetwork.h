#pragma once
// The primary ad network: banner views, interstitials, the one shared rewarded-video object and
// native ads. Every event is a hook list fired on the main thread; subscribe with an owner
// (`onAdLoaded.Add(component, fn)`) so a destroyed subscriber is dropped.

#include "platform/ads/AdTypes.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace engine::ads {

class HouseAdProvider;

// The load state every primary ad object keeps: loaded or not, and which load counts.
class AdSlotState {
public:
  bool isLoaded() const { return loaded_; }

protected:
  // Asks the provider for a fill and answers after the latency: the object is marked loaded and
  // `onFill(ad)` runs, or onAdFailedToLoad fires. A newer load makes an older answer moot.
  template <typename Ad, typename OnFill>
  static void RequestLoad(const std::shared_ptr<Ad>& ad, HouseAdProvider& provider, AdFormat format,
                          const std::string& unitId, OnFill onFill);

  bool loaded_ = false;
  uint64_t loadSerial_ = 0;
};

class BannerView : public AdSlotState, public std::enable_shared_from_this<BannerView> {
public:
  Hooks<> onAdLoaded;
  Hooks<const AdError&> onAdFailedToLoad;

  BannerView(std::shared_ptr<HouseAdProvider> provider, std::string unitId, AdSize size, BannerPosition position);
  ~BannerView();

  // Loads an ad into the view; it stays hidden until shown.
  void LoadAd(const AdRequest& request);
  // Shows the loaded banner as a strip at the view's position (nothing before a load).
  void Show();
  void Hide();
  // Takes the view off screen for good.
  void Destroy();
  bool isVisible() const { return visible_; }
  const std::string& unitId() const { return unitId_; }
  BannerPosition position() const { return position_; }

private:
  std::shared_ptr<HouseAdProvider> provider_;
  std::string unitId_;
  AdSize size_;
  BannerPosition position_;
  bool visible_ = false, destroyed_ = false;
  Ref<SceneObject> panel_;
};

class InterstitialAd : public AdSlotState, public std::enable_shared_from_this<InterstitialAd> {
public:
  Hooks<> onAdLoaded;
  Hooks<const AdError&> onAdFailedToLoad;
  Hooks<> onAdOpening;
  Hooks<> onAdClosed;
  Hooks<const AdError&> onAdFailedToShow;

  InterstitialAd(std::shared_ptr<HouseAdProvider> provider, std::string unitId);

  void LoadAd(const AdRequest& request);
  // Puts the loaded ad on screen; it is used up by the show.
  void Show();
  const std::string& unitId() const { return unitId_; }

private:
  std::shared_ptr<HouseAdProvider> provider_;
  std::string unitId_;
};

// The network's one rewarded-video object: each load replaces the previous one.
class RewardedVideoAd : public AdSlotState, public std::enable_shared_from_this<RewardedVideoAd> {
public:
  Hooks<> onAdLoaded;
  Hooks<const AdError&> onAdFailedToLoad;
  Hooks<> onAdOpening;
  Hooks<const Reward&> onAdRewarded;
  Hooks<> onAdClosed;
  Hooks<const AdError&> onAdFailedToShow;

  explicit RewardedVideoAd(std::shared_ptr<HouseAdProvider> provider) : provider_(std::move(provider)) {}

  void LoadAd(const AdRequest& request, std::string unitId);
  // Plays the loaded video; it pays (onAdRewarded) only when watched to the end.
  void Show();
  const std::string& unitId() const { return unitId_; }

private:
  std::shared_ptr<HouseAdProvider> provider_;
  std::string unitId_;
};

// A delivered native ad: its parts, and the widgets that show them (for impressions and clicks).
class NativeAd {
public:
  enum class Part { Headline, Advertiser, CallToAction, Icon, AdChoices };
  static constexpr int kPartCount = 5;

  NativeAd(std::string headline, std::string advertiser, std::string callToAction, SpritePtr icon, SpritePtr adChoices);

  const std::string& headline() const { return headline_; }
  const std::string& advertiser() const { return advertiser_; }
  const std::string& callToAction() const { return callToAction_; }
  const SpritePtr& icon() const { return icon_; }
  const SpritePtr& adChoicesLogo() const { return adChoices_; }

  // Records the widget object that shows a part.
  void Register(Part part, SceneObject& widget);
  // The widget registered for a part, or nullptr (also once it is destroyed).
  SceneObject* Registered(Part part) const;

private:
  std::string headline_, advertiser_, callToAction_;
  SpritePtr icon_, adChoices_;
  Ref<SceneObject> widgets_[kPartCount];
};

class NativeAdLoader : public AdSlotState, public std::enable_shared_from_this<NativeAdLoader> {
public:
  Hooks<std::shared_ptr<NativeAd>> onNativeAdLoaded;
  Hooks<const AdError&> onAdFailedToLoad;

  NativeAdLoader(std::shared_ptr<HouseAdProvider> provider, std::string unitId);
  void LoadAd(const AdRequest& request);

private:
  std::shared_ptr<HouseAdProvider> provider_;
  std::string unitId_;
};

class PrimaryNetwork {
public:
  explicit PrimaryNetwork(std::shared_ptr<HouseAdProvider> provider);

  // Initialises the network; `onComplete` runs on the main thread once it is ready.
  void Initialize(std::function<void()> onComplete);
  bool isInitialized() const { return initialized_; }

  std::shared_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size, BannerPosition position);
  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unitId);
  // The one shared rewarded-video object.
  const std::shared_ptr<RewardedVideoAd>& rewardedVideo() const { return rewarded_; }
  std::shared_ptr<NativeAdLoader> CreateNativeAdLoader(std::string unitId);

private:
  std::shared_ptr<HouseAdProvider> provider_;
  std::shared_ptr<RewardedVideoAd> rewarded_;
  bool initialized_ = false;
};

} // namespace engine::ads
