#pragma once
// The ad manager's vocabulary: when networks start, the slot lists of the primary network with
// their callback handlers, and the secondary network's ids.

#include "platform/ads/AdTypes.h"
#include "platform/ads/PrimaryNetwork.h"

#include <memory>
#include <string>
#include <vector>

enum class AdInitMoment { None = 0, OnCreate = 1, OnFirstFrame = 2, OnActivate = 3 };
// A label on each slot, for diagnostics only; the list order is the priority.
enum class AdsPriceType { None = 0, High = 1, Medium = 2, AllPrices = 3 };
// The places at which ads are requested.
enum class CallAdsIn { None = -1, MainMenu = 0, SelectionScene = 1, OnPause = 2, OnFailure = 3, OnSuccess = 4 };

std::string_view AdsPriceTypeName(AdsPriceType type);

// The slot handlers: the loaded flag is all the manager knows of a slot.
struct BannerCallBacksHandler {
  bool useToastTestMode = false;
  bool isBannerLoaded = false;
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const engine::ads::AdError& error);
};

struct InterstialCallBacksHandler {
  bool useToastTestMode = false;
  bool isInterstitialLoaded = false;
  bool isCallbackInitialized = false; // the slot's events are subscribed
  void HandleOnInterstitialLoaded();
  void HandleOnInterstitialFailedToLoad(const engine::ads::AdError& error);
};

struct RewardedCallBacksHandler {
  bool useToastTestMode = false;
  bool isRewardedAdLoaded = false;
  bool isCallbackInitialized = false;
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const engine::ads::AdError& error);
};

struct BannerAdSlot {
  std::string bannerId;
  AdsPriceType adPriceType = AdsPriceType::None;
  engine::ads::BannerPosition adPosition = engine::ads::BannerPosition::Bottom;
  BannerCallBacksHandler bannerCallBacksHandler{};
  std::shared_ptr<engine::ads::BannerView> bannerView{};
  engine::ads::AdRequest request{};
};

struct InterstitialAdSlot {
  std::string interstialId;
  AdsPriceType adPriceType = AdsPriceType::None;
  std::shared_ptr<engine::ads::InterstitialAd> interstitial{};
  InterstialCallBacksHandler interstialCallBacksHandler{};
};

struct RewardedAdSlot {
  std::string rewardedId;
  AdsPriceType adPriceType = AdsPriceType::None;
  std::shared_ptr<engine::ads::RewardedVideoAd> rewardBasedVideo{}; // the network's one shared object
  RewardedCallBacksHandler rewardedCallBacksHandler{};
};

// Each group: its slots in priority order, and the real seconds to pause after each request.
struct BannerSlotGroup {
  std::vector<BannerAdSlot> bannerIds;
  float initDelay = 1;
};
struct InterstitialSlotGroup {
  std::vector<InterstitialAdSlot> interstitialIds;
  float initDelay = 1;
};
struct RewardedSlotGroup {
  std::vector<RewardedAdSlot> rewardedIds;
  float initDelay = 1;
};

struct SecondaryNetworkIds {
  std::string gameId, interstitialId, rewardedId;
  bool useTestMode = false;
  std::string _interstitialId{}, _rewardedId{}; // trimmed, filled before initialisation
  bool interstitialLoaded = false, rewardedLoaded = false, isStillLoading = false;
};

struct PrimaryNetworkIds {
  BannerSlotGroup bannerAds;
  InterstitialSlotGroup interStitialAds;
  RewardedSlotGroup rewardedVideoAds;
  bool isInitialized = false;
  bool isStillInitilizing = false; // the slot loading sequence runs
  bool isBannersStillInitilizing = false;
  bool isInterstitiaStillInitilizing = false;
  bool isRewardedStillInitilizing = false;
};

// What the scene (or ads.json) sets on a manager.
struct AdsManagerSettings {
  AdInitMoment secondaryInitOn = AdInitMoment::OnCreate;
  AdInitMoment primaryInitOn = AdInitMoment::OnFirstFrame;
  bool dontDestroyOnload = false;
  bool AcceptGDPR_CCPA = false;
  bool useToastTestMode = false;
  SecondaryNetworkIds secondaryAds;
  PrimaryNetworkIds primaryAds;
};
