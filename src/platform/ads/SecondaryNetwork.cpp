/*
 * Runs ads by placement id: a map holds the format, the loaded flag and the latest load number for
 * each id. Load asks the shared provider for a decision and posts the answer after the latency,
 * and Show takes a loaded placement to the provider's single full-screen slot. Results reach the
 * weakly held listeners through the provider's queue, so they arrive during a later advance and
 * not inside the call. Initialize has to succeed before loads can fill.
 */
#include "platform/ads/SecondaryNetwork.h"

#include "platform/ads/HouseAdProvider.h"
#include "platform/core/Log.h"

namespace engine::ads {

namespace {

constexpr AdNetworkKind kSecondary = AdNetworkKind::Secondary;

// Posts `fire(listener)` for the next advance, if the listener is still there by then.
template <typename Listener, typename Fire>
void PostTo(HouseAdProvider& provider, double delay, std::weak_ptr<Listener> listener, Fire fire) {
  provider.Post(delay, [listener = std::move(listener), fire] {
    if (auto l = listener.lock()) fire(*l);
  });
}

// The return after the switch covers values outside the enum.
std::string_view CompletionName(ShowCompletion c) {
  switch (c) {
  case ShowCompletion::Completed:
    return "completed";
  case ShowCompletion::Skipped:
    return "skipped";
  case ShowCompletion::Unknown:
    return "unknown";
  }
  return "unknown";
}

} // namespace

// Read from the configuration on each call; none of the other methods here check it.
bool SecondaryNetwork::isSupported() const { return provider_->config().secondary.supported; }

void SecondaryNetwork::Initialize(const std::string& gameId, bool testMode,
                                  std::weak_ptr<SecondaryInitializationListener> listener) {
  if (initialized_) return;
  // A failure leaves initialized_ false, so a later call with a proper id can still succeed.
  if (gameId.empty()) {
    log::Info("ads: secondary network: initialisation failed (no game id)");
    PostTo(*provider_, 0, std::move(listener), [](SecondaryInitializationListener& l) {
      l.OnInitializationFailed({kErrorInvalidRequest, "no game id"});
    });
    return;
  }
  initialized_ = true;
  provider_->SetInitialized(kSecondary);
  log::Info("ads: secondary network initialised (game '{}'{})", gameId, testMode ? ", test mode" : "");
  PostTo(*provider_, 0, std::move(listener), [](SecondaryInitializationListener& l) { l.OnInitializationComplete(); });
}

void SecondaryNetwork::Load(const std::string& placementId, AdFormat format,
                            std::weak_ptr<SecondaryLoadListener> listener) {
  // The first load of an id creates its entry. Loading it again clears the loaded flag at once, so
  // the placement cannot be shown until the new answer arrives.
  Placement& placement = placements_[placementId];
  placement.format = format;
  placement.loaded = false;
  const uint64_t serial = ++placement.loadSerial;
  const std::optional<AdError> error = provider_->DecideLoad(kSecondary, format);
  log::Info("ads: secondary {} '{}': load requested", FormatName(format), placementId);
  provider_->Post(provider_->Latency(kSecondary, format), [this, placementId, serial, error, listener] {
    auto it = placements_.find(placementId);
    // An answer overtaken by a newer load is dropped whole: its listener hears nothing, and only
    // the newest load reports.
    if (it == placements_.end() || it->second.loadSerial != serial) return;
    // Updated before the listener is called, so OnAdLoaded can show the placement directly. The
    // state changes even when the listener is gone.
    it->second.loaded = !error;
    if (error)
      log::Info("ads: secondary '{}': failed to load ({} {})", placementId, error->code, error->message);
    else
      log::Info("ads: secondary '{}': loaded", placementId);
    if (auto l = listener.lock()) {
      if (error)
        l->OnAdFailedToLoad(placementId, *error);
      else
        l->OnAdLoaded(placementId);
    }
  });
}

bool SecondaryNetwork::IsLoaded(const std::string& placementId) const {
  // A lookup with find, so asking about an unknown id does not add an entry.
  auto it = placements_.find(placementId);
  return it != placements_.end() && it->second.loaded;
}

void SecondaryNetwork::Show(const std::string& placementId, std::weak_ptr<SecondaryShowListener> listener) {
  auto it = placements_.find(placementId);
  const AdFormat format = it != placements_.end() ? it->second.format : AdFormat::Interstitial;
  // An id that was never loaded fails here, and the provider's show counter stays untouched
  // because DecideShow is not asked.
  std::optional<AdError> error = IsLoaded(placementId) ? provider_->DecideShow(kSecondary, format)
                                                       : AdError{kErrorNotReady, "placement not ready"};
  if (error) {
    log::Info("ads: secondary '{}': show failed ({} {})", placementId, error->code, error->message);
    PostTo(*provider_, 0, std::move(listener),
           [placementId, error = *error](SecondaryShowListener& l) { l.OnShowFailure(placementId, error); });
    return;
  }
  // The iterator is valid here because IsLoaded was true, which needs an entry. The ad is used up,
  // so another show needs another load.
  it->second.loaded = false;
  log::Info("ads: secondary {} '{}': show started", FormatName(format), placementId);
  FullScreenAd screen;
  screen.network = kSecondary;
  screen.format = format;
  screen.unitId = placementId;
  // The callbacks below are stored inside the provider, so they take a reference; owning it from
  // there would form a cycle.
  HouseAdProvider& provider = *provider_;
  screen.onClicked = [&provider, listener, placementId] {
    log::Info("ads: secondary '{}': clicked", placementId);
    PostTo(provider, 0, listener, [placementId](SecondaryShowListener& l) { l.OnShowClick(placementId); });
  };
  screen.onClosed = [&provider, listener, placementId](bool finished) {
    // A rewarded ad of 30 seconds closed after 10 arrives with finished false and is reported as
    // Skipped.
    const ShowCompletion completion = finished ? ShowCompletion::Completed : ShowCompletion::Skipped;
    log::Info("ads: secondary '{}': show complete ({})", placementId, CompletionName(completion));
    PostTo(provider, 0, listener,
           [placementId, completion](SecondaryShowListener& l) { l.OnShowComplete(placementId, completion); });
  };
  provider.StartFullScreen(std::move(screen));
  // The listener is moved only now, after both callbacks have taken their copies. Start is queued
  // before any click or completion can be.
  PostTo(provider, 0, std::move(listener), [placementId](SecondaryShowListener& l) { l.OnShowStart(placementId); });
}

void SecondaryNetwork::SetMetaData(const std::string& category, const std::string& key, const std::string& value) {
  log::Info("ads: secondary metadata {}.{} = {}", category, key, value);
  // Setting the same category and key again replaces the value.
  metaData_[{category, key}] = value;
}

std::optional<std::string> SecondaryNetwork::MetaData(const std::string& category, const std::string& key) const {
  auto it = metaData_.find({category, key});
  if (it == metaData_.end()) return std::nullopt;
  return it->second;
}

} // namespace engine::ads
