/*
 * Builds the overlay objects that show house ads and keeps the full-screen one in step with the
 * provider. Sync hides the panel when there is no ad; otherwise it builds the panel if needed,
 * refreshes the texts and shows it. The buttons act on the provider rather than on the panel, so a
 * closed ad disappears at the next Sync.
 */
#include "platform/ads/HouseAdPanels.h"

#include "platform/ads/HouseAdProvider.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceSystem.h"
#include "platform/device/OverlayUi.h"

#include <fmt/format.h>

#include <cmath>

namespace engine::ads {

namespace {

constexpr glm::vec4 kBackdrop{0.03f, 0.04f, 0.07f, 0.97f};
constexpr glm::vec4 kStrip{0.12f, 0.2f, 0.32f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kAccent{1.f, 0.8f, 0.25f, 1};

// Gives the anchor as fractions of the parent, with y growing upwards: Top is {0.5, 1}.
glm::vec2 AnchorOf(BannerPosition position) {
  switch (position) {
  case BannerPosition::Top:
    return {0.5f, 1.f};
  case BannerPosition::Bottom:
    return {0.5f, 0.f};
  case BannerPosition::TopLeft:
    return {0.f, 1.f};
  case BannerPosition::TopRight:
    return {1.f, 1.f};
  case BannerPosition::BottomLeft:
    return {0.f, 0.f};
  case BannerPosition::BottomRight:
    return {1.f, 0.f};
  case BannerPosition::Center:
    return {0.5f, 0.5f};
  }
  // Reached only by a value outside the enum, which is placed like Bottom.
  return {0.5f, 0.f};
}

} // namespace

SceneObject* BuildBannerPanel(Engine& engine, BannerPosition position, AdSize size, const HouseCreative& creative) {
  SceneObject* root = MakeOverlayCanvas(engine, "HouseBanner", kBannerSortOrder);
  // Banner units are in density-independent points; the strip is drawn at twice that.
  const glm::vec2 strip(static_cast<float>(size.width) * 2, static_cast<float>(size.height) * 2);
  const glm::vec2 anchor = AnchorOf(position);
  // The offset moves the strip inward by half its size on an anchored edge. A 320 by 50 banner at
  // Top becomes a 640 by 100 strip with offset (0, -50); Center gives no offset.
  SceneObject* bar = AddOverlayRect(root, "Strip", kStrip, anchor, (glm::vec2(0.5f) - anchor) * strip, strip);
  AddOverlayLabel(bar, "Text", fmt::format("{}  -  {}", creative.headline, creative.callToAction), 26)->color = kWhite;
  root->SetActive(false);
  return root;
}

void FullScreenPanel::Build(Engine& engine, const std::shared_ptr<HouseAdProvider>& provider) {
  const HouseCreative& creative = provider->config().creative;
  SceneObject* root = MakeOverlayCanvas(engine, "HouseAd", kFullScreenSortOrder);
  SceneObject* backdrop = AddOverlayRect(root, "Backdrop", kBackdrop); // takes every touch meant for the game
  title_ = AddOverlayLabel(backdrop, "Title", "Advertisement", 24, {0.5f, 1.f}, {0, -40}, {800, 40});
  AddOverlayLabel(backdrop, "Headline", creative.headline, 56, {0.5f, 0.66f}, {0, 0}, {1100, 90})->color = kAccent;
  AddOverlayLabel(backdrop, "Body", creative.body, 30, {0.5f, 0.5f}, {0, 0}, {1000, 80});
  countdown_ = AddOverlayLabel(backdrop, "Countdown", {}, 30, {0.5f, 0.34f}, {0, 0}, {900, 50});
  // The click handlers hold the provider weakly, so the panel does not keep it alive; once it is
  // gone they skip the call to it.
  std::weak_ptr<HouseAdProvider> weak = provider;
  action_ = AddOverlayButton(backdrop, "CallToAction", creative.callToAction, {0.5f, 0.16f}, {0, 0}, {360, 80});
  action_->onClick.Add([weak, address = creative.clickAddress] {
    if (auto p = weak.lock()) p->ClickFullScreen();
    if (!address.empty()) Device().OpenAddress(address);
  });
  close_ = AddOverlayButton(backdrop, "Close", "X", {1.f, 1.f}, {-50, -50}, {72, 72});
  close_->onClick.Add([weak] {
    if (auto p = weak.lock()) p->CloseFullScreen();
  });
  root_ = root;
}

void FullScreenPanel::Refresh(const FullScreenAd& ad) {
  // Rounding up keeps a 1 on screen until the time is really over: 2.3 seconds left shows 3 and
  // 0.2 shows 1. A negative rest counts as 0.
  const int seconds = static_cast<int>(std::ceil(std::max(0.f, ad.secondsLeft())));
  // Sync comes here every frame, but the texts change only with the whole second, the finished
  // flag or the format.
  if (seconds == shownSeconds_ && ad.finished == shownFinished_ && ad.format == shownFormat_) return;
  shownSeconds_ = seconds;
  shownFinished_ = ad.finished;
  shownFormat_ = ad.format;
  const bool rewarded = ad.format == AdFormat::Rewarded;
  title_->text = rewarded ? "Rewarded video" : "Advertisement";
  if (rewarded)
    countdown_->text = ad.finished ? "Reward earned - close to collect" : fmt::format("Reward in {} s", seconds);
  else
    countdown_->text = ad.finished ? std::string() : fmt::format("{} s", seconds);
}

void FullScreenPanel::Sync(Engine& engine, const std::shared_ptr<HouseAdProvider>& provider) {
  const FullScreenAd* ad = provider->fullScreen();
  if (!ad) {
    if (SceneObject* root = root_.Get(); root && root->activeSelf()) root->SetActive(false);
    // No rounded count is ever -1, so the next ad rewrites the texts even when it starts with the
    // same values as the last one.
    shownSeconds_ = -1;
    return;
  }
  if (!root_ || !title_ || !countdown_) Build(engine, provider);
  // The texts are set before the panel is activated, so it does not open with the previous ad's
  // countdown.
  Refresh(*ad);
  if (!root_->activeSelf()) root_->SetActive(true);
}

} // namespace engine::ads
