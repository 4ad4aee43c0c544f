#pragma once
// AdsManager: the game's mediation over the primary and the secondary ad network. It starts both
// at their configured moments, loads the primary network's slots one after another with pauses,
// shows the first loaded slot when asked, falls back to the other network, reloads after every
// show and every fruitless attempt, hands a watched rewarded video to `rewardedSuccess`, records
// consent under "AdsAccept", keeps the primary network off weak or blocked devices, and does no
// ad work when the device is offline at start-up. Reached through AdsManager::instance.

#include "platform/ads/SecondaryNetwork.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/AdSlots.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The scene's settings (secondaryInitOn, primaryInitOn, dontDestroyOnload, AcceptGDPR_CCPA,
// useToastTestMode, secondaryAds, primaryAds) are the manager's own fields.
class AdsManager : public engine::Component, public AdsManagerSettings {
public:
  static engine::Ref<AdsManager> instance;
  std::function<void()> rewardedSuccess; // set by the caller before each rewarded show
  bool skipDevice = false;               // the primary network is not used on this device
  bool isPrimaryInitialized = false;
  bool completeCalledOnetime = false;

  AdsManager();
  explicit AdsManager(const AdsManagerSettings& settings);
  ~AdsManager() override;

  void OnCreate() override;
  void OnActivate() override;
  void OnFirstFrame() override;
  void OnDeactivate() override;

  // Banner.
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  // Interstitials.
  void ShowInterstitialPrimaryFirst();
  void ShowInterstitialSecondaryFirst();
  bool IsPrimaryInterstitialAvailable() const;
  void RequestPrimaryInterstitial();
  // Rewarded videos.
  void ShowRewardedPrimaryFirst();
  void ShowRewardedSecondaryFirst();
  bool IsPrimaryRewardedAvailable() const;
  bool IsRewardedAvailablePrimaryFirst() const;
  bool IsRewardedAvailableSecondaryFirst() const;
  void RequestPrimaryRewarded();
  void LoadSecondaryRewarded();
  // Consent.
  void AcceptGDPR();
  void AcceptCCPA();
  bool IsAdsAccepted() const;
  bool IsInternetAvailabel() const;
  // Loads a scene at once (for buttons).
  void LoadScene(std::string_view sceneName);
  void LoadScene(int sceneIndex);

  // Network initialisation.
  void InitializeSecondary();
  void InitializePrimary();
  void LoadSecondaryAds();
  void LoadSecondaryInterstitial();

  // Primary network callbacks.
  void HandleOnInterstitialClosed();
  void HandleOnInterstitialFailedToShow(const engine::ads::AdError& error);
  void HandleRewardBasedVideoRewarded();
  void HandleRewardBasedVideoClosed();
  // Secondary network callbacks.
  void OnInitializationComplete();
  void OnInitializationFailed(const engine::ads::AdError& error);
  void OnSecondaryAdLoaded(const std::string& placementId);
  void OnSecondaryAdFailedToLoad(const std::string& placementId, const engine::ads::AdError& error);
  void OnSecondaryShowFailure(const std::string& placementId, const engine::ads::AdError& error);
  void OnSecondaryShowStart(const std::string& placementId);
  void OnSecondaryShowClick(const std::string& placementId);
  void OnSecondaryShowComplete(const std::string& placementId, engine::ads::ShowCompletion state);

private:
  class SecondaryListener;

  void StartAwaitSecondaryThenInitializePrimary();
  void SubsCribeAllClasses();
  void RequestingBanner();
  void ShowPrimaryInterstitial();
  void ShowSecondaryInterstitial();
  void ShowPrimaryRewarded();
  void ShowSecondaryRewarded();
  void RewardedSuccessMethod();
  void Diagnose(const std::string& text) const;
  bool AnyInterstitialSlotLoaded() const;

  engine::Sequence AwaitSecondaryThenInitializePrimary();
  engine::Sequence LoadSecondaryAdsSequence();
  engine::Sequence SubsCribeAllClassesDelay();
  engine::Sequence SubscribeBannerDelay();
  engine::Sequence SubscribeInterstitialDelay();
  engine::Sequence SubscribeRewardedDelay();
  engine::Sequence CheckingBannerLoaded();
  engine::Sequence CheckingInterstitial();
  engine::Sequence CheckingRewarded();

  std::shared_ptr<SecondaryListener> listener_; // the secondary network reports here while we live
};
