/*
 * Turns calls on banner, interstitial, rewarded and native ad objects into requests to the shared
 * provider, and turns its answers into hooks. A load goes through RequestLoad, which records the
 * decision at once and delivers it after the latency; a full-screen show goes through
 * ShowFullScreen, which hands the provider a screen with callbacks. Queued callbacks hold the ad
 * object weakly, so the queue does not keep an abandoned one alive. A show needs a load that has
 * been answered with a fill, and a load needs the network initialised first.
 */
#include "platform/ads/PrimaryNetwork.h"

#include "platform/ads/HouseAdPanels.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine::ads {

namespace {

constexpr AdNetworkKind kPrimary = AdNetworkKind::Primary;

void LogEvent(AdFormat format, const std::string& unitId, std::string_view event) {
  log::Info("ads: primary {} '{}': {}", FormatName(format), unitId, event);
}

void LogError(AdFormat format, const std::string& unitId, std::string_view event, const AdError& error) {
  log::Info("ads: primary {} '{}': {} ({} {})", FormatName(format), unitId, event, error.code, error.message);
}

// Posts `fire(ad)` for the next advance; it is dropped if the object is gone by then.
template <typename Ad, typename Fire> void PostTo(HouseAdProvider& provider, const std::shared_ptr<Ad>& ad, Fire fire) {
  // Even with no delay the hook goes through the provider's queue, so it does not fire inside the
  // call that caused it.
  provider.Post(0, [weak = std::weak_ptr<Ad>(ad), fire] {
    if (auto self = weak.lock()) fire(*self);
  });
}

} // namespace

// Ad must derive from AdSlotState and have an onAdFailedToLoad hook. The object stops counting as
// loaded as soon as a new request is made, before its answer is known.
template <typename Ad, typename OnFill>
void AdSlotState::RequestLoad(const std::shared_ptr<Ad>& ad, HouseAdProvider& provider, AdFormat format,
                              const std::string& unitId, OnFill onFill) {
  AdSlotState& state = *ad;
  state.loaded_ = false;
  // Each request takes the next number. If load 1 is still waiting when load 2 is requested,
  // loadSerial_ is 2 and the answer carrying 1 is dropped below.
  const uint64_t serial = ++state.loadSerial_;
  // The outcome is settled now and only delivered later, so initialising the network during the
  // latency does not rescue a load requested too early.
  const std::optional<AdError> error = provider.DecideLoad(kPrimary, format);
  LogEvent(format, unitId, "load requested");
  provider.Post(provider.Latency(kPrimary, format),
                [weak = std::weak_ptr<Ad>(ad), serial, error, format, unitId, onFill] {
                  auto self = weak.lock();
                  if (!self) return;
                  AdSlotState& answered = *self;
                  if (answered.loadSerial_ != serial) return;
                  if (error) {
                    LogError(format, unitId, "failed to load", *error);
                    self->onAdFailedToLoad.Fire(*error);
                    return;
                  }
                  // Set before onFill, so a hook that reacts to the load can call Show straight
                  // away.
                  answered.loaded_ = true;
                  LogEvent(format, unitId, "loaded");
                  onFill(*self);
                });
}

// ---- Banner -----------------------------------------------------------------------------------

BannerView::BannerView(std::shared_ptr<HouseAdProvider> provider, std::string unitId, AdSize size,
                       BannerPosition position)
    : provider_(std::move(provider)), unitId_(std::move(unitId)), size_(size), position_(position) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  // shared_from_this needs a shared_ptr owner, so views have to be created as CreateBannerView
  // does it, not on the stack.
  RequestLoad(shared_from_this(), *provider_, AdFormat::Banner, unitId_,
              [](BannerView& view) { view.onAdLoaded.Fire(); });
}

void BannerView::Show() {
  if (destroyed_ || !loaded_) return;
  Engine* engine = Engine::current();
  if (!engine) return;
  // The panel is built on the first show and reused after a Hide, so later shows only switch it
  // back on.
  if (!panel_) panel_ = BuildBannerPanel(*engine, position_, size_, provider_->config().creative);
  if (!visible_) LogEvent(AdFormat::Banner, unitId_, "shown");
  visible_ = true;
  panel_->SetActive(true);
}

// Hiding keeps loaded_ and the panel, so Show can bring the banner back without another load.
void BannerView::Hide() {
  if (visible_) LogEvent(AdFormat::Banner, unitId_, "hidden");
  visible_ = false;
  if (SceneObject* panel = panel_.Get()) panel->SetActive(false);
}

// The destructor calls this too, so the flag makes a second call do nothing. From then on LoadAd
// and Show return early.
void BannerView::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  visible_ = false;
  loaded_ = false;
  SceneObject* panel = panel_.Get();
  // During shutdown there may be no current engine; then only the reference is dropped.
  if (Engine* engine = Engine::current(); engine && panel) engine->Destroy(panel);
  panel_.Reset();
}

// ---- Interstitial -----------------------------------------------------------------------------

InterstitialAd::InterstitialAd(std::shared_ptr<HouseAdProvider> provider, std::string unitId)
    : provider_(std::move(provider)), unitId_(std::move(unitId)) {}

void InterstitialAd::LoadAd(const AdRequest&) {
  RequestLoad(shared_from_this(), *provider_, AdFormat::Interstitial, unitId_,
              [](InterstitialAd& ad) { ad.onAdLoaded.Fire(); });
}

namespace {
// Interstitials and rewarded videos go on screen the same way; the rewarded one also pays.
template <typename Ad>
void ShowFullScreen(const std::shared_ptr<Ad>& ad, HouseAdProvider& provider, AdFormat format, bool& loaded,
                    FullScreenAd screen) {
  const std::string unitId = ad->unitId();
  // The provider is asked only when an ad is loaded, so showing an empty slot does not use up one
  // of the configured show failures.
  std::optional<AdError> error =
      loaded ? provider.DecideShow(kPrimary, format) : AdError{kErrorNotReady, "no ad is loaded"};
  if (error) {
    LogError(format, unitId, "failed to show", *error);
    PostTo(provider, ad, [error = *error](Ad& self) { self.onAdFailedToShow.Fire(error); });
    return;
  }
  // This refers to the ad's own loaded_ flag. A refused show returns above without touching it, so
  // the same ad can be shown later.
  loaded = false; // a shown ad is used up
  LogEvent(format, unitId, "opening");
  screen.network = kPrimary;
  screen.format = format;
  screen.unitId = unitId;
  // The provider itself stores this callback, so it captures a plain reference; a shared_ptr here
  // would make the provider own itself while the ad is up.
  screen.onClosed = [&provider, weak = std::weak_ptr<Ad>(ad), format, unitId](bool) {
    LogEvent(format, unitId, "closed");
    if (auto self = weak.lock()) PostTo(provider, self, [](Ad& s) { s.onAdClosed.Fire(); });
  };
  provider.StartFullScreen(std::move(screen));
  // Posted as soon as the ad is up, so it stands in the queue ahead of the reward and closing
  // events, which are posted later.
  PostTo(provider, ad, [](Ad& self) { self.onAdOpening.Fire(); });
}
} // namespace

void InterstitialAd::Show() { ShowFullScreen(shared_from_this(), *provider_, AdFormat::Interstitial, loaded_, {}); }

// ---- Rewarded video ---------------------------------------------------------------------------

void RewardedVideoAd::LoadAd(const AdRequest&, std::string unitId) {
  // The id changes at once, even while an older ad waits. The pending answer carries its own copy
  // for the log.
  unitId_ = std::move(unitId);
  RequestLoad(shared_from_this(), *provider_, AdFormat::Rewarded, unitId_,
              [](RewardedVideoAd& ad) { ad.onAdLoaded.Fire(); });
}

// The reward hangs on onFinished, which the provider runs only when the watched time reaches the
// length. Closing early therefore ends in onAdClosed with no reward, while a full view posts the
// reward before the close.
void RewardedVideoAd::Show() {
  FullScreenAd screen;
  const std::string unitId = unitId_;
  screen.onFinished = [provider = provider_.get(), weak = weak_from_this(), unitId] {
    LogEvent(AdFormat::Rewarded, unitId, "rewarded");
    if (auto self = weak.lock()) PostTo(*provider, self, [](RewardedVideoAd& s) { s.onAdRewarded.Fire(Reward{}); });
  };
  ShowFullScreen(shared_from_this(), *provider_, AdFormat::Rewarded, loaded_, std::move(screen));
}

// ---- Native -----------------------------------------------------------------------------------

NativeAd::NativeAd(std::string headline, std::string advertiser, std::string callToAction, SpritePtr icon,
                   SpritePtr adChoices)
    : headline_(std::move(headline)), advertiser_(std::move(advertiser)), callToAction_(std::move(callToAction)),
      icon_(std::move(icon)), adChoices_(std::move(adChoices)) {}

// The enum value is the array index, so kPartCount must grow with Part. Registering a part again
// replaces its earlier widget.
void NativeAd::Register(Part part, SceneObject& widget) { widgets_[static_cast<size_t>(part)] = &widget; }

SceneObject* NativeAd::Registered(Part part) const { return widgets_[static_cast<size_t>(part)].Get(); }

NativeAdLoader::NativeAdLoader(std::shared_ptr<HouseAdProvider> provider, std::string unitId)
    : provider_(std::move(provider)), unitId_(std::move(unitId)) {}

// Each fill builds a new NativeAd from the configured creative and passes it to the hooks; the
// loader keeps no reference to it.
void NativeAdLoader::LoadAd(const AdRequest&) {
  RequestLoad(shared_from_this(), *provider_, AdFormat::Native, unitId_,
              [provider = provider_](NativeAdLoader& loader) {
                const HouseCreative& c = provider->config().creative;
                SpriteLibrary& sprites = provider->sprites();
                // Looked up by name first, so a sprite already in the library is used in place of
                // the plain shape.
                SpritePtr icon = sprites.Get("HouseAdIcon");
                if (!icon) icon = sprites.MakeShape("HouseAdIcon", ShapeKind::RoundedRect, {96, 96});
                SpritePtr choices = sprites.Get("HouseAdChoices");
                if (!choices) choices = sprites.MakeShape("HouseAdChoices", ShapeKind::Triangle, {24, 24});
                loader.onNativeAdLoaded.Fire(
                    std::make_shared<NativeAd>(c.headline, c.advertiser, c.callToAction, icon, choices));
              });
}

// ---- Network ----------------------------------------------------------------------------------

PrimaryNetwork::PrimaryNetwork(std::shared_ptr<HouseAdProvider> provider)
    : provider_(std::move(provider)), rewarded_(std::make_shared<RewardedVideoAd>(provider_)) {}

// Calling this again logs nothing more but still posts onComplete, so every caller that passes one
// is answered.
void PrimaryNetwork::Initialize(std::function<void()> onComplete) {
  if (!initialized_) log::Info("ads: primary network initialised");
  initialized_ = true;
  provider_->SetInitialized(kPrimary);
  if (onComplete) provider_->Post(0, std::move(onComplete));
}

// The caller owns the result: the network keeps no reference, and when the last one goes the view
// destroys itself.
std::shared_ptr<BannerView> PrimaryNetwork::CreateBannerView(std::string unitId, AdSize size, BannerPosition position) {
  return std::make_shared<BannerView>(provider_, std::move(unitId), size, position);
}

std::shared_ptr<InterstitialAd> PrimaryNetwork::CreateInterstitial(std::string unitId) {
  return std::make_shared<InterstitialAd>(provider_, std::move(unitId));
}

std::shared_ptr<NativeAdLoader> PrimaryNetwork::CreateNativeAdLoader(std::string unitId) {
  return std::make_shared<NativeAdLoader>(provider_, std::move(unitId));
}

} // namespace engine::ads
