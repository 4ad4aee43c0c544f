/*
 * Simulates an ad backend: the Decide methods answer loads and shows at once, while callbacks wait
 * in a queue that Advance drains as the clock moves on. One full-screen ad at a time sits in
 * fullScreen_; Advance adds to its watched time, fires onFinished when its length is reached and
 * closes it if autoClose is set. Both networks share the clock, the queue, the random generator
 * and that single slot.
 */
#include "platform/ads/HouseAdProvider.h"

#include <algorithm>

namespace engine::ads {

std::string_view FormatName(AdFormat format) {
  switch (format) {
  case AdFormat::Banner:
    return "banner";
  case AdFormat::Interstitial:
    return "interstitial";
  case AdFormat::Rewarded:
    return "rewarded";
  case AdFormat::Native:
    return "native";
  }
  return "banner";
}

std::string_view NetworkName(AdNetworkKind network) {
  return network == AdNetworkKind::Primary ? "primary" : "secondary";
}

HouseAdProvider::HouseAdProvider(HouseAdConfig config) : config_(std::move(config)), random_(config_.seed) {}

// Counters lie in one flat array, primary formats first and secondary ones offset by
// kAdFormatCount, so each network uses up its configured failures separately.
HouseAdProvider::Counters& HouseAdProvider::CountersOf(AdNetworkKind network, AdFormat format) {
  const size_t base = network == AdNetworkKind::Primary ? 0 : kAdFormatCount;
  return counters_[base + static_cast<size_t>(format)];
}

void HouseAdProvider::Post(double delay, std::function<void()> deliver) {
  pending_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(deliver)});
}

std::optional<AdError> HouseAdProvider::DecideLoad(AdNetworkKind network, AdFormat format) {
  if (!IsInitialized(network)) return AdError{kErrorNotInitialized, "the network is not initialised"};
  const FormatBehaviour& behaviour = config_[network][format];
  Counters& counters = CountersOf(network, format);
  // With failLoads at 2, the counts 0 and 1 fail and the third load goes on to the draw.
  if (counters.loads++ < behaviour.failLoads) return AdError{kErrorNetwork, "house ad load failed (configured)"};
  // Always draw, so one format's fill setting does not shift another's draws.
  const float draw = std::uniform_real_distribution<float>(0.f, 1.f)(random_);
  // The draw lies in [0, 1), so a fill of 1 succeeds and a fill of 0 does not.
  if (draw >= behaviour.fill) return AdError{kErrorNoFill, "no fill"};
  return std::nullopt;
}

std::optional<AdError> HouseAdProvider::DecideShow(AdNetworkKind network, AdFormat format) {
  if (fullScreen_) return AdError{kErrorNotReady, "another ad is on screen"};
  Counters& counters = CountersOf(network, format);
  if (counters.shows++ < config_[network][format].failShows)
    return AdError{kErrorInternal, "house ad show failed (configured)"};
  return std::nullopt;
}

void HouseAdProvider::StartFullScreen(FullScreenAd ad) {
  ad.length = ad.format == AdFormat::Rewarded ? config_.rewardedSeconds : config_.interstitialSeconds;
  ad.watched = 0;
  ad.finished = false;
  fullScreen_ = std::move(ad);
}

void HouseAdProvider::CloseFullScreen() {
  if (!fullScreen_) return;
  // The slot is emptied before onClosed runs, so the callback already sees a free screen and can
  // start another ad.
  FullScreenAd closing = std::move(*fullScreen_);
  fullScreen_.reset();
  if (closing.onClosed) closing.onClosed(closing.finished);
}

void HouseAdProvider::ClickFullScreen() {
  if (fullScreen_ && fullScreen_->onClicked) fullScreen_->onClicked();
}

void HouseAdProvider::Advance(double now) {
  // A clock that steps back adds no watched time and leaves now_ where it was.
  const double step = std::max(0.0, now - now_);
  now_ = std::max(now_, now);
  if (fullScreen_) {
    fullScreen_->watched += step;
    if (!fullScreen_->finished && fullScreen_->watched >= fullScreen_->length) {
      fullScreen_->finished = true;
      if (fullScreen_->onFinished) fullScreen_->onFinished();
    }
    if (fullScreen_ && fullScreen_->finished && config_.autoClose) CloseFullScreen();
  }
  // Only what was posted before this advance arrives now; callbacks posted by callbacks wait.
  const uint64_t cutoff = nextOrder_;
  auto isDue = [&](const Pending& p) { return p.due <= now_ && p.order < cutoff; };
  for (auto& p : pending_)
    if (isDue(p)) delivering_.push_back(std::move(p));
  // Moving an entry out took its function but left due and order unchanged, so the same test finds
  // it again here.
  std::erase_if(pending_, isDue);
  std::sort(delivering_.begin(), delivering_.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  // The batch is local, so a callback that calls Advance again cannot change the vector being
  // walked.
  std::vector<Pending> batch;
  batch.swap(delivering_);
  for (auto& p : batch) p.deliver();
  batch.clear();
  if (delivering_.empty()) delivering_.swap(batch); // keep the capacity for the next frame
}

} // namespace engine::ads
