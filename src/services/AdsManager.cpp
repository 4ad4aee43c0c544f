/*
 * Runs the ad work as short timed sequences over state kept in the settings structs, where each
 * slot carries its own loaded flag. The moments start the secondary network and, once its first
 * load requests are out, the primary network, whose banner, interstitial and rewarded slots then
 * load in that order. Network callbacks only raise or lower the loaded flags, ask for reloads or
 * pass on a reward; the show methods read those flags to choose a slot or the other network. A
 * show lowers the flag of the ad it used, and that is what makes the next load round fetch it
 * again. Show requests are not queued: one that finds nothing loaded starts a load, and the caller
 * has to ask again.
 */
#include "services/AdsManager.h"

#include "platform/ads/AdNetworkSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singletons.h"
#include "platform/store/StoreSystem.h"
#include "services/AdUtility.h"
#include "services/ToastHelper.h"
#include "state/PrefKeys.h"

#include <fmt/format.h>

using engine::ads::AdError;
using engine::ads::AdRequest;
using engine::ads::ShowCompletion;

// Empty until the first OnCreate and again after the reset registered there, so test it before
// use.
engine::Ref<AdsManager> AdsManager::instance;

namespace {

constexpr float kLookAgainSeconds = 0.1f;    // AwaitSecondaryThenInitializePrimary's poll
constexpr float kBeforeSlotsSeconds = 1.f;   // after the primary initialisation
constexpr float kBeforeFormatSeconds = 0.1f; // before each format's slots
constexpr float kSecondaryStepSeconds = 1.f; // between the secondary network's two formats
constexpr float kBannerSettleSeconds = 1.5f; // a banner show waits this long for a running load

// Cuts blanks from both ends, so an id that is all blanks counts as unset. The early return is
// needed because substr throws when it starts at npos. For "  ab " first is 2 and the last kept
// index is 3, which gives a length of 3 - 2 + 1 = 2, "ab".
std::string Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(kBlanks) - first + 1));
}

// An empty id names no placement, so it never matches one.
bool Names(const std::string& placementId, const std::string& id) {
  // A substring match: the id "video" also matches the placement "video-1". The case of the
  // letters counts.
  return !id.empty() && placementId.find(id) != std::string::npos;
}

engine::ads::PrimaryNetwork& Primary() { return engine::ads::Networks().primary(); }
engine::ads::SecondaryNetwork& Secondary() { return engine::ads::Networks().secondary(); }

} // namespace

// The secondary network holds its listeners weakly: this one dies with the manager.
class AdsManager::SecondaryListener : public engine::ads::SecondaryInitializationListener,
                                      public engine::ads::SecondaryLoadListener,
                                      public engine::ads::SecondaryShowListener {
public:
  // One object plays all three listener roles, so the same listener_ is handed to Initialize, Load
  // and Show. It keeps no state and forwards each event to the manager.
  explicit SecondaryListener(AdsManager& manager) : manager_(manager) {}
  void OnInitializationComplete() override { manager_.OnInitializationComplete(); }
  void OnInitializationFailed(const AdError& e) override { manager_.OnInitializationFailed(e); }
  void OnAdLoaded(const std::string& p) override { manager_.OnSecondaryAdLoaded(p); }
  void OnAdFailedToLoad(const std::string& p, const AdError& e) override { manager_.OnSecondaryAdFailedToLoad(p, e); }
  void OnShowFailure(const std::string& p, const AdError& e) override { manager_.OnSecondaryShowFailure(p, e); }
  void OnShowStart(const std::string& p) override { manager_.OnSecondaryShowStart(p); }
  void OnShowClick(const std::string& p) override { manager_.OnSecondaryShowClick(p); }
  void OnShowComplete(const std::string& p, ShowCompletion c) override { manager_.OnSecondaryShowComplete(p, c); }

private:
  // A plain reference, so no event may be forwarded after the manager is gone; listener_ in the
  // manager is the lasting owner.
  AdsManager& manager_;
};

// The listener only stores the reference here, so passing a manager that is still being built is
// fine as long as nothing is called on it yet.
AdsManager::AdsManager() : listener_(std::make_shared<SecondaryListener>(*this)) {}

// Delegates to the default constructor so that listener_ exists on this path too.
AdsManager::AdsManager(const AdsManagerSettings& settings) : AdsManager() {
  // The cast limits the assignment to the settings base. It has to come before the loops, since it
  // replaces the slot lists they write to. Each slot's handler keeps its own copy of
  // useToastTestMode, so changing the manager's flag later does not reach the handlers.
  static_cast<AdsManagerSettings&>(*this) = settings;
  for (auto& slot : primaryAds.bannerAds.bannerIds) slot.bannerCallBacksHandler.useToastTestMode = useToastTestMode;
  for (auto& slot : primaryAds.interStitialAds.interstitialIds)
    slot.interstialCallBacksHandler.useToastTestMode = useToastTestMode;
  for (auto& slot : primaryAds.rewardedVideoAds.rewardedIds)
    slot.rewardedCallBacksHandler.useToastTestMode = useToastTestMode;
}

AdsManager::~AdsManager() = default;

// Shows text only in toast test mode. Notices meant for every player call ToastHelper directly, as
// the offline one in OnCreate does.
void AdsManager::Diagnose(const std::string& text) const {
  if (useToastTestMode) ToastHelper::ShowToast(text, false);
}

bool AdsManager::IsInternetAvailabel() const { return AdUtility::instance().IsInternetAvailable(); }

// ---- Moments ----------------------------------------------------------------------------------

void AdsManager::OnCreate() {
  // 1. The first manager (or the first after the stored one went with its scene) is the one.
  if (!instance) {
    instance = this;
    // The callback captures nothing and touches only the static, so it does not depend on this
    // manager still being alive when it runs.
    engine::Singletons::Register([] { instance.Reset(); });
    // With dontDestroyOnload off, a later manager is left alive beside the first and instance
    // keeps pointing at the first.
    if (dontDestroyOnload) engine().MarkPersistent(&object());
  } else if (dontDestroyOnload) {
    engine().Destroy(&object()); // a duplicate; the rest still runs for it in this call
  }
  // 2.
  isPrimaryInitialized = false;
  // These structs hold run state next to the configured ids, so the state is cleared before any
  // start-up below reads it.
  secondaryAds.isStillLoading = secondaryAds.interstitialLoaded = secondaryAds.rewardedLoaded = false;
  primaryAds.isInitialized = primaryAds.isStillInitilizing = primaryAds.isRewardedStillInitilizing = false;
  // 3.
  skipDevice = !AdUtility::instance().IsDeveiceSupport();
  // 4. Offline: one notice to every player, and no ad work from the moments.
  if (!IsInternetAvailabel()) {
    ToastHelper::ShowToast("Loading Game with less coverage ", true);
    SetEnabled(false);
    // Leaving here also skips the consent step, so an offline start records no choice.
    return;
  }
  // 5.
  if (AcceptGDPR_CCPA && !IsAdsAccepted()) AcceptCCPA();
  // 6.
  if (primaryInitOn == AdInitMoment::None || secondaryInitOn == AdInitMoment::None) return;
  if (primaryInitOn == AdInitMoment::OnCreate) StartAwaitSecondaryThenInitializePrimary();
  if (secondaryInitOn == AdInitMoment::OnCreate) InitializeSecondary();
}

// If this runs again, both initialisers return early once their network is up, so the slots are
// not set up twice.
void AdsManager::OnActivate() {
  if (!IsInternetAvailabel()) return;
  if (primaryInitOn == AdInitMoment::OnActivate) StartAwaitSecondaryThenInitializePrimary();
  if (secondaryInitOn == AdInitMoment::OnActivate) InitializeSecondary();
}

void AdsManager::OnFirstFrame() {
  if (!IsInternetAvailabel()) return;
  if (primaryInitOn == AdInitMoment::OnFirstFrame) StartAwaitSecondaryThenInitializePrimary();
  if (secondaryInitOn == AdInitMoment::OnFirstFrame) InitializeSecondary();
}

// Hides without destroying: the banner keeps its loaded flag and a later ShowBanner can bring it
// back without a new load.
void AdsManager::OnDeactivate() { HideBanner(); }

// ---- Initialisation ---------------------------------------------------------------------------

void AdsManager::StartAwaitSecondaryThenInitializePrimary() {
  StartSequence("AwaitSecondaryThenInitializePrimary", AwaitSecondaryThenInitializePrimary());
}

// Tests the flag before waiting, so with no secondary load under way the primary network starts
// without a pause. The secondary sequence holds the flag for two steps of one second, which is
// about twenty looks 0.1 s apart.
engine::Sequence AdsManager::AwaitSecondaryThenInitializePrimary() {
  while (secondaryAds.isStillLoading) co_await engine::Wait(kLookAgainSeconds);
  InitializePrimary();
}

void AdsManager::InitializeSecondary() {
  if (!IsInternetAvailabel()) return;
  auto& network = Secondary();
  if (!network.isSupported()) return;
  // Load, Show and the callbacks use these trimmed copies, not the configured ids. They are filled
  // before the isInitialized return because a new manager may meet a network that is already up
  // and still needs its ids.
  secondaryAds._interstitialId = Trim(secondaryAds.interstitialId);
  secondaryAds._rewardedId = Trim(secondaryAds.rewardedId);
  if (network.isInitialized()) return;
  // Raised before the network is called, so a primary wait that polls from now on holds back until
  // LoadSecondaryAdsSequence lowers it.
  secondaryAds.isStillLoading = true;
  network.Initialize(Trim(secondaryAds.gameId), secondaryAds.useTestMode, listener_);
  // The loads go by time, not by OnInitializationComplete, which only reports: the sequence waits
  // a second before its first request.
  LoadSecondaryAds();
}

void AdsManager::LoadSecondaryAds() {
  if (IsInternetAvailabel()) StartSequence("LoadSecondaryAdsSequence", LoadSecondaryAdsSequence());
}

// The flag covers the sending of the two requests, at about 1 s and 2 s, not their results. Those
// arrive later in OnSecondaryAdLoaded or OnSecondaryAdFailedToLoad.
engine::Sequence AdsManager::LoadSecondaryAdsSequence() {
  secondaryAds.isStillLoading = true;
  co_await engine::WaitReal(kSecondaryStepSeconds);
  LoadSecondaryInterstitial();
  co_await engine::WaitReal(kSecondaryStepSeconds);
  LoadSecondaryRewarded();
  secondaryAds.isStillLoading = false;
}

// Asks only for what is missing: an ad that is loaded and not yet shown is kept, and an empty id
// turns the format off. That is why LoadSecondaryAds can be called after every show attempt.
void AdsManager::LoadSecondaryInterstitial() {
  if (!IsInternetAvailabel() || secondaryAds.interstitialLoaded || secondaryAds._interstitialId.empty()) return;
  Diagnose("Loading Ad: " + secondaryAds._interstitialId);
  Secondary().Load(secondaryAds._interstitialId, engine::ads::AdFormat::Interstitial, listener_);
}

void AdsManager::LoadSecondaryRewarded() {
  if (!IsInternetAvailabel() || secondaryAds.rewardedLoaded || secondaryAds._rewardedId.empty()) return;
  Diagnose("Loading Ad: " + secondaryAds._rewardedId);
  Secondary().Load(secondaryAds._rewardedId, engine::ads::AdFormat::Rewarded, listener_);
}

void AdsManager::InitializePrimary() {
  if (!IsInternetAvailabel()) return;
  // The flag stays false on a skipped device, so later calls may start the wait again, but each
  // one ends here without touching the network.
  if (skipDevice) {
    isPrimaryInitialized = false;
    return;
  }
  // Several waits may end together (the moments, a banner request); the slots load once.
  if (isPrimaryInitialized) return;
  Primary().Initialize({});
  // Means that Initialize has been called, not that an ad is ready; readiness is in the slots' own
  // flags.
  isPrimaryInitialized = true;
  primaryAds.isInitialized = true;
  SubsCribeAllClasses();
}

void AdsManager::SubsCribeAllClasses() {
  if (IsInternetAvailabel()) StartSequence("SubsCribeAllClassesDelay", SubsCribeAllClassesDelay());
}

// Each format finishes its slots before the next begins. With one unloaded slot per format and
// every initDelay at 1 s, the round takes 1 + 3 x (0.1 + 1) = 4.3 s.
engine::Sequence AdsManager::SubsCribeAllClassesDelay() {
  co_await engine::WaitReal(kBeforeSlotsSeconds);
  // Spans all three formats, so ShowPrimaryRewarded turns requests away even while only banners
  // are loading.
  primaryAds.isStillInitilizing = true;
  co_await SubscribeBannerDelay();
  co_await SubscribeInterstitialDelay();
  co_await SubscribeRewardedDelay();
  primaryAds.isStillInitilizing = false;
}

// Slots are reached by index across waits: the lists never change size after creation.
engine::Sequence AdsManager::SubscribeBannerDelay() {
  primaryAds.isBannersStillInitilizing = true;
  co_await engine::WaitReal(kBeforeFormatSeconds);
  auto& slots = primaryAds.bannerAds.bannerIds;
  for (size_t i = 0; i < slots.size(); ++i) {
    // A repeated round touches only slots without a loaded banner, so a banner on screen keeps its
    // view.
    if (slots[i].bannerCallBacksHandler.isBannerLoaded) continue;
    BannerAdSlot& slot = slots[i];
    slot.bannerView = Primary().CreateBannerView(Trim(slot.bannerId), engine::ads::kStandardBanner, slot.adPosition);
    // Subscribed before LoadAd so that no result can be missed. The callbacks hold the index, not
    // a reference to the slot, and look it up when the event comes.
    slot.bannerView->onAdLoaded.Add(
        *this, [this, i] { primaryAds.bannerAds.bannerIds[i].bannerCallBacksHandler.HandleOnAdLoaded(); });
    slot.bannerView->onAdFailedToLoad.Add(*this, [this, i](const AdError& e) {
      primaryAds.bannerAds.bannerIds[i].bannerCallBacksHandler.HandleOnAdFailedToLoad(e);
    });
    slot.request = AdRequest{};
    slot.bannerView->LoadAd(slot.request);
    co_await engine::WaitReal(primaryAds.bannerAds.initDelay);
    // Banners load hidden; only ShowBanner puts one on screen.
    if (slots[i].bannerCallBacksHandler.isBannerLoaded) slots[i].bannerView->Hide();
  }
  primaryAds.isBannersStillInitilizing = false;
}

engine::Sequence AdsManager::SubscribeInterstitialDelay() {
  primaryAds.isInterstitiaStillInitilizing = true;
  co_await engine::WaitReal(kBeforeFormatSeconds);
  auto& slots = primaryAds.interStitialAds.interstitialIds;
  for (size_t i = 0; i < slots.size(); ++i) {
    InterstialCallBacksHandler& handler = slots[i].interstialCallBacksHandler;
    if (handler.isInterstitialLoaded) continue;
    // Reload rounds pass here again for the same slot. Without this test each round would add
    // another set of subscriptions, and one closed ad would be handled several times.
    if (!handler.isCallbackInitialized) {
      // Each slot's object is made and subscribed once for the manager's life.
      slots[i].interstitial = Primary().CreateInterstitial(Trim(slots[i].interstialId));
      auto& ad = *slots[i].interstitial;
      ad.onAdLoaded.Add(*this, [this, i] {
        primaryAds.interStitialAds.interstitialIds[i].interstialCallBacksHandler.HandleOnInterstitialLoaded();
      });
      ad.onAdFailedToLoad.Add(*this, [this, i](const AdError& e) {
        primaryAds.interStitialAds.interstitialIds[i].interstialCallBacksHandler.HandleOnInterstitialFailedToLoad(e);
      });
      // Needs no index: closing any interstitial asks for a round that reloads every slot whose
      // flag is down.
      ad.onAdClosed.Add(*this, [this] { HandleOnInterstitialClosed(); });
      ad.onAdFailedToShow.Add(*this, [this](const AdError& e) { HandleOnInterstitialFailedToShow(e); });
      handler.isCallbackInitialized = true;
    }
    // Runs on every round for a slot that is not loaded, whether its object was just made or dates
    // from an earlier round.
    slots[i].interstitial->LoadAd(AdRequest{});
    co_await engine::WaitReal(primaryAds.interStitialAds.initDelay);
  }
  primaryAds.isInterstitiaStillInitilizing = false;
}

engine::Sequence AdsManager::SubscribeRewardedDelay() {
  primaryAds.isRewardedStillInitilizing = true;
  co_await engine::WaitReal(kBeforeFormatSeconds);
  auto& slots = primaryAds.rewardedVideoAds.rewardedIds;
  for (size_t i = 0; i < slots.size(); ++i) {
    RewardedCallBacksHandler& handler = slots[i].rewardedCallBacksHandler;
    if (handler.isRewardedAdLoaded) continue;
    if (!handler.isCallbackInitialized) {
      // Every slot subscribes to the one shared object, so its events reach every subscribed slot.
      slots[i].rewardBasedVideo = Primary().rewardedVideo();
      auto& ad = *slots[i].rewardBasedVideo;
      ad.onAdLoaded.Add(*this, [this, i] {
        primaryAds.rewardedVideoAds.rewardedIds[i].rewardedCallBacksHandler.HandleRewardBasedVideoLoaded();
      });
      ad.onAdFailedToLoad.Add(*this, [this, i](const AdError& e) {
        primaryAds.rewardedVideoAds.rewardedIds[i].rewardedCallBacksHandler.HandleRewardBasedVideoFailedToLoad(e);
      });
      // With three slots subscribed, one watched video calls this three times. The player is paid
      // once only because rewardedSuccess clears itself in its first run, so a new callback must
      // do the same.
      ad.onAdRewarded.Add(*this, [this](const engine::ads::Reward&) { HandleRewardBasedVideoRewarded(); });
      ad.onAdClosed.Add(*this, [this] { HandleRewardBasedVideoClosed(); });
      handler.isCallbackInitialized = true;
    }
    // The id goes in with each load, not at creation, because the slots share one object.
    slots[i].rewardBasedVideo->LoadAd(AdRequest{}, Trim(slots[i].rewardedId));
    co_await engine::WaitReal(primaryAds.rewardedVideoAds.initDelay);
  }
  primaryAds.isRewardedStillInitilizing = false;
}

// ---- Banner -----------------------------------------------------------------------------------

void AdsManager::ShowBanner() {
  if (!IsInternetAvailabel() || skipDevice) {
    Diagnose("Returning due to less requireent");
    return;
  }
  if (!isPrimaryInitialized) StartAwaitSecondaryThenInitializePrimary();
  // Returns before anything is on screen; the banner appears when the sequence finds a loaded
  // slot.
  StartSequence("CheckingBannerLoaded", CheckingBannerLoaded());
}

engine::Sequence AdsManager::CheckingBannerLoaded() {
  // Waits once and then looks at whatever has loaded by then, even if the round is still running.
  if (primaryAds.isBannersStillInitilizing) co_await engine::Wait(kBannerSettleSeconds);
  for (auto& slot : primaryAds.bannerAds.bannerIds)
    if (slot.bannerCallBacksHandler.isBannerLoaded && slot.bannerView) {
      // List order is the priority: with slot 0 failed and slots 1 and 2 loaded, slot 1 is shown.
      slot.bannerView->Show();
      co_return;
    }
  // Starts a load but shows nothing when it ends, since loaded banners are hidden. The caller has
  // to call ShowBanner again.
  RequestingBanner();
}

void AdsManager::RequestingBanner() {
  if (IsInternetAvailabel() && !primaryAds.isBannersStillInitilizing)
    StartSequence("SubscribeBannerDelay", SubscribeBannerDelay());
}

// Picks by the same rule as CheckingBannerLoaded, the first loaded slot, and leaves the others
// alone.
void AdsManager::HideBanner() {
  for (auto& slot : primaryAds.bannerAds.bannerIds)
    if (slot.bannerCallBacksHandler.isBannerLoaded) {
      if (slot.bannerView) slot.bannerView->Hide();
      return;
    }
}

void AdsManager::DestroyBanner() {
  auto& slots = primaryAds.bannerAds.bannerIds;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].bannerCallBacksHandler.isBannerLoaded) {
      Diagnose(fmt::format("Banner ad detroying at :{} / {}", i, AdsPriceTypeName(slots[i].adPriceType)));
      // Lowering the flag lets the next banner round build a new view for this slot. Only one
      // banner goes per call: with slots 0 and 1 loaded, slot 0 is destroyed and the next
      // ShowBanner shows slot 1.
      slots[i].bannerCallBacksHandler.isBannerLoaded = false;
      if (slots[i].bannerView) slots[i].bannerView->Destroy();
      return;
    }
}

// ---- Interstitials ----------------------------------------------------------------------------

void AdsManager::ShowInterstitialPrimaryFirst() {
  Diagnose("Calling interstitial...");
  if (!skipDevice) {
    // Started even when the primary network can serve this request, so that the fallback has an ad
    // ready for a later one.
    InitializeSecondary();
    if (IsPrimaryInterstitialAvailable()) {
      ShowPrimaryInterstitial();
      return;
    }
    // Nothing loaded there: ask for a reload, or a round whose loads all failed is never retried.
    if (isPrimaryInitialized)
      RequestPrimaryInterstitial();
    else
      StartAwaitSecondaryThenInitializePrimary(); // its first round loads the interstitials
  }
  ShowSecondaryInterstitial();
}

void AdsManager::ShowInterstitialSecondaryFirst() {
  Diagnose("Calling interstitial...");
  InitializeSecondary();
  if (!isPrimaryInitialized) StartAwaitSecondaryThenInitializePrimary();
  if (secondaryAds.interstitialLoaded)
    ShowSecondaryInterstitial();
  else
    ShowPrimaryInterstitial();
}

// Goes by the slot flags alone; CheckingInterstitial also asks the ad object before it shows
// anything.
bool AdsManager::AnyInterstitialSlotLoaded() const {
  for (const auto& slot : primaryAds.interStitialAds.interstitialIds)
    if (slot.interstialCallBacksHandler.isInterstitialLoaded) return true;
  return false;
}

bool AdsManager::IsPrimaryInterstitialAvailable() const { return !skipDevice && AnyInterstitialSlotLoaded(); }

void AdsManager::ShowPrimaryInterstitial() {
  if (!IsInternetAvailabel() || skipDevice) {
    Diagnose("Returning due to less requireent");
    return;
  }
  // Never queued: while the slots load and none is ready, the request is dropped.
  if (primaryAds.isInterstitiaStillInitilizing && !AnyInterstitialSlotLoaded()) return;
  if (!isPrimaryInitialized) StartAwaitSecondaryThenInitializePrimary();
  StartSequence("CheckingInterstitial", CheckingInterstitial());
}

// Takes the first ready slot in list order and spends a frame on each one that is not loaded: with
// slots 0 and 1 empty and slot 2 ready, the ad shows two frames later.
engine::Sequence AdsManager::CheckingInterstitial() {
  auto& slots = primaryAds.interStitialAds.interstitialIds;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].interstialCallBacksHandler.isInterstitialLoaded) {
      Diagnose(fmt::format("{} is not loaded, checking next", AdsPriceTypeName(slots[i].adPriceType)));
      co_await engine::NextFrame();
      continue;
    }
    if (!slots[i].interstitial || !slots[i].interstitial->isLoaded()) continue;
    slots[i].interstitial->Show();
    // Without this the reload after closing would skip the slot as still loaded.
    slots[i].interstialCallBacksHandler.isInterstitialLoaded = false;
    co_return;
  }
  RequestPrimaryInterstitial();
}

// While a round is running the request is dropped, so that two rounds do not walk the same slots
// together.
void AdsManager::RequestPrimaryInterstitial() {
  if (IsInternetAvailabel() && !skipDevice && !primaryAds.isInterstitiaStillInitilizing)
    StartSequence("SubscribeInterstitialDelay", SubscribeInterstitialDelay());
}

void AdsManager::HandleOnInterstitialClosed() { RequestPrimaryInterstitial(); }

// The slot was loaded but the network would not put it on screen: the player still gets the
// secondary network's interstitial, and the slot loads afresh.
void AdsManager::HandleOnInterstitialFailedToShow(const AdError& error) {
  Diagnose(fmt::format("Interstitial failed to show: {} - {}", error.code, error.message));
  ShowSecondaryInterstitial();
  RequestPrimaryInterstitial();
}

void AdsManager::ShowSecondaryInterstitial() {
  if (!IsInternetAvailabel()) return;
  if (secondaryAds.interstitialLoaded) {
    // Lowered before Show, so one loaded ad is not shown twice and a load result reported from
    // here on is not overwritten.
    secondaryAds.interstitialLoaded = false;
    Secondary().Show(secondaryAds._interstitialId, listener_);
  }
  // Runs whether or not an ad was shown, so a fruitless attempt still leads to a fresh request
  // about a second later.
  LoadSecondaryAds();
}

// ---- Rewarded videos --------------------------------------------------------------------------

void AdsManager::ShowRewardedPrimaryFirst() {
  if (!isPrimaryInitialized) StartAwaitSecondaryThenInitializePrimary();
  InitializeSecondary();
  // False on a skipped device, which sends the request to the secondary network.
  if (IsPrimaryRewardedAvailable())
    ShowPrimaryRewarded();
  else
    ShowSecondaryRewarded();
}

void AdsManager::ShowRewardedSecondaryFirst() {
  InitializeSecondary();
  if (!isPrimaryInitialized) StartAwaitSecondaryThenInitializePrimary();
  if (secondaryAds.rewardedLoaded)
    ShowSecondaryRewarded();
  else
    ShowPrimaryRewarded();
}

// Checks the flag and the ad object, because the slots share that object: one load can raise the
// flags of slots 0 and 1, and showing slot 0 lowers only its own.
bool AdsManager::IsPrimaryRewardedAvailable() const {
  if (skipDevice) return false;
  for (const auto& slot : primaryAds.rewardedVideoAds.rewardedIds)
    if (slot.rewardedCallBacksHandler.isRewardedAdLoaded && slot.rewardBasedVideo && slot.rewardBasedVideo->isLoaded())
      return true;
  return false;
}

// Gives the same answer as IsRewardedAvailableSecondaryFirst; only the order of asking differs.
bool AdsManager::IsRewardedAvailablePrimaryFirst() const {
  return IsPrimaryRewardedAvailable() || secondaryAds.rewardedLoaded;
}

bool AdsManager::IsRewardedAvailableSecondaryFirst() const {
  return secondaryAds.rewardedLoaded || IsPrimaryRewardedAvailable();
}

void AdsManager::ShowPrimaryRewarded() {
  if (!IsInternetAvailabel() || skipDevice) {
    Diagnose("Returning due to less requireent");
    return;
  }
  // Stricter than for interstitials: during a load round the request is dropped even if a rewarded
  // slot is already loaded.
  if (primaryAds.isStillInitilizing || primaryAds.isRewardedStillInitilizing) return;
  if (!isPrimaryInitialized) StartAwaitSecondaryThenInitializePrimary();
  StartSequence("CheckingRewarded", CheckingRewarded());
}

engine::Sequence AdsManager::CheckingRewarded() {
  auto& slots = primaryAds.rewardedVideoAds.rewardedIds;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].rewardedCallBacksHandler.isRewardedAdLoaded) {
      Diagnose(fmt::format("{} is not loaded, checking next", AdsPriceTypeName(slots[i].adPriceType)));
      co_await engine::NextFrame();
      continue;
    }
    // The shared object has the last word, as this slot's flag may stem from a load that another
    // slot has already used up.
    if (!slots[i].rewardBasedVideo || !slots[i].rewardBasedVideo->isLoaded()) continue;
    slots[i].rewardBasedVideo->Show();
    slots[i].rewardedCallBacksHandler.isRewardedAdLoaded = false;
    co_return;
  }
  RequestPrimaryRewarded();
}

// Starts the primary network too if it is not up yet, which RequestPrimaryInterstitial leaves to
// its callers.
void AdsManager::RequestPrimaryRewarded() {
  if (!IsInternetAvailabel() || skipDevice || primaryAds.isRewardedStillInitilizing) return;
  if (!isPrimaryInitialized) StartAwaitSecondaryThenInitializePrimary();
  StartSequence("SubscribeRewardedDelay", SubscribeRewardedDelay());
}

void AdsManager::HandleRewardBasedVideoRewarded() { RewardedSuccessMethod(); }

// Closing only reloads. The reward comes from the separate rewarded event, so a video closed
// without that event pays nothing.
void AdsManager::HandleRewardBasedVideoClosed() {
  Diagnose("HandleRewardBasedVideoClosed event received");
  RequestPrimaryRewarded();
}

void AdsManager::ShowSecondaryRewarded() {
  if (!IsInternetAvailabel()) return;
  if (secondaryAds.rewardedLoaded) {
    // The reward is not given here but in OnSecondaryShowComplete, once the network reports the
    // video as completed.
    secondaryAds.rewardedLoaded = false;
    Secondary().Show(secondaryAds._rewardedId, listener_);
  }
  LoadSecondaryAds();
}

// Rewards from both networks end here. If no callback is set the copy is empty and nothing is
// called.
void AdsManager::RewardedSuccessMethod() {
  // The callback clears itself in its first run, so it runs from a copy.
  if (std::function<void()> success = rewardedSuccess) success();
}

// ---- Secondary network callbacks --------------------------------------------------------------

void AdsManager::OnInitializationComplete() { Diagnose("Secondary network initialised"); }

// Only reports. The next show request that reaches InitializeSecondary tries again, as long as the
// network still says it is not initialised.
void AdsManager::OnInitializationFailed(const AdError& error) {
  Diagnose(fmt::format("Secondary network initialisation failed: {} - {}", error.code, error.message));
}

void AdsManager::OnSecondaryAdLoaded(const std::string& placementId) {
  // Both ids are tested on their own, so neither configured id should be contained in the other,
  // or one loaded ad would raise both flags.
  if (Names(placementId, secondaryAds._rewardedId)) secondaryAds.rewardedLoaded = true;
  if (Names(placementId, secondaryAds._interstitialId)) secondaryAds.interstitialLoaded = true;
}

// Does not retry by itself; the next request comes with a later LoadSecondaryAds, such as the one
// after a show attempt.
void AdsManager::OnSecondaryAdFailedToLoad(const std::string& placementId, const AdError& error) {
  Diagnose(fmt::format("Error loading Ad Unit: {} - {} - {}", placementId, error.code, error.message));
  if (Names(placementId, secondaryAds._rewardedId)) secondaryAds.rewardedLoaded = false;
  if (Names(placementId, secondaryAds._interstitialId)) secondaryAds.interstitialLoaded = false;
}

// Needs no reload here: the show method lowered the flag before calling Show and went on to
// LoadSecondaryAds.
void AdsManager::OnSecondaryShowFailure(const std::string& placementId, const AdError& error) {
  Diagnose(fmt::format("Error showing Ad Unit {}: {} - {}", placementId, error.code, error.message));
}

// Arms the reward for a new show. The first completion raises the flag, and further ones are
// ignored until another show starts.
void AdsManager::OnSecondaryShowStart(const std::string&) { completeCalledOnetime = false; }

void AdsManager::OnSecondaryShowClick(const std::string& placementId) { Diagnose("Ad clicked: " + placementId); }

void AdsManager::OnSecondaryShowComplete(const std::string& placementId, ShowCompletion state) {
  if (completeCalledOnetime) return; // a second report of the same show
  completeCalledOnetime = true;
  // Only a rewarded video watched to its end pays; a skipped one or an interstitial does not. The
  // id must match exactly here, unlike the substring match used for loads.
  if (state == ShowCompletion::Completed && placementId == secondaryAds._rewardedId) RewardedSuccessMethod();
}

// ---- Consent and scenes -----------------------------------------------------------------------

bool AdsManager::IsAdsAccepted() const { return engine::Prefs().ReadInt(PrefKeys::kAdsAccept, 0) > 0; }

void AdsManager::AcceptCCPA() {
  engine::Prefs().WriteInt(PrefKeys::kAdsAccept, 1);
  engine::Prefs().Flush(); // a recorded choice must survive a crash
  Secondary().SetMetaData("privacy", "consent", "false");
}

// Ends in AcceptCCPA, which flushes the stored choice and sends the privacy entry as well, so
// calling this one method is enough for both.
void AdsManager::AcceptGDPR() {
  Secondary().SetMetaData("gdpr", "consent", "false");
  engine::Prefs().WriteInt(PrefKeys::kAdsAccept, 1);
  AcceptCCPA();
}

void AdsManager::LoadScene(std::string_view sceneName) { engine().LoadScene(sceneName); }

void AdsManager::LoadScene(int sceneIndex) { engine().LoadScene(sceneIndex); }
