/*
 * Fills a panel with one native ad. The panel is hidden on creation, and the first frame asks the
 * primary network for an ad. The load callback only stores the ad and raises nativeLoaded; the
 * next OnFrame takes that flag, copies images and texts into the widgets, registers their objects
 * with the ad and shows the panel last.
 */
#include "services/NativeAdPanel.h"

#include "platform/ads/AdNetworkSystem.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"

using Part = engine::ads::NativeAd::Part;

namespace {

void SetPanelActive(engine::SceneObject* panel, bool active) {
  // An unset panel is ignored, and one already in the wanted state is not switched again.
  if (panel && panel->activeSelf() != active) panel->SetActive(active);
}

template <typename Widget>
void RegisterWidget(engine::ads::NativeAd& ad, Part part, const engine::Ref<Widget>& widget) {
  if (Widget* w = widget.Get()) ad.Register(part, w->object());
}

} // namespace

void NativeAdPanel::OnCreate() { HideNativeAd(); }

void NativeAdPanel::OnFirstFrame() {
  const AdsManager* manager = AdsManager::instance.Get();
  // Steps in when no AdsManager exists or it has not initialised the network, because the loader
  // is created from that network right after.
  if (!manager || !manager->isPrimaryInitialized) engine::ads::Networks().primary().Initialize({});
  RequestNativeAd();
}

void NativeAdPanel::RequestNativeAd() {
  adLoader_ = engine::ads::Networks().primary().CreateNativeAdLoader(idNative);
  adLoader_->onNativeAdLoaded.Add(
      *this, [this](std::shared_ptr<engine::ads::NativeAd> ad) { HandleOnUnifiedNativeAdLoaded(std::move(ad)); });
  adLoader_->LoadAd(engine::ads::AdRequest{});
}

void NativeAdPanel::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<engine::ads::NativeAd> ad) {
  adNative = std::move(ad);
  nativeLoaded = true;
}

void NativeAdPanel::OnFrame() {
  if (!nativeLoaded || !adNative) return;
  // Lowered before the widgets are filled, so one arrival is displayed once; another delivered ad
  // raises it again.
  nativeLoaded = false;
  engine::ads::NativeAd& ad = *adNative;
  if (engine::Image* icon = adIcon.Get()) icon->sprite = ad.icon();
  if (engine::Image* choices = adChoices.Get()) choices->sprite = ad.adChoicesLogo();
  if (engine::Text* t = adHeadline.Get()) t->text = ad.headline();
  if (engine::Text* t = adAdvertiser.Get()) t->text = ad.advertiser();
  if (engine::Text* t = adCallToAction.Get()) t->text = ad.callToAction();
  // Each widget that is set hands its scene object to the ad; unset ones are skipped.
  RegisterWidget(ad, Part::Icon, adIcon);
  RegisterWidget(ad, Part::AdChoices, adChoices);
  RegisterWidget(ad, Part::Headline, adHeadline);
  RegisterWidget(ad, Part::CallToAction, adCallToAction);
  RegisterWidget(ad, Part::Advertiser, adAdvertiser);
  SetPanelActive(adNativePanel.Get(), true);
}

// Only the widgets go back to placeholders: adNative and nativeLoaded stay as they are.
void NativeAdPanel::DestroyNativeAd() {
  if (engine::Image* icon = adIcon.Get()) icon->sprite = nullptr;
  if (engine::Image* choices = adChoices.Get()) choices->sprite = nullptr;
  if (engine::Text* t = adHeadline.Get()) t->text = "Headline";
  if (engine::Text* t = adAdvertiser.Get()) t->text = "Advertiser here";
  if (engine::Text* t = adCallToAction.Get()) t->text = "Click Event";
}

void NativeAdPanel::HideNativeAd() { SetPanelActive(adNativePanel.Get(), false); }

void NativeAdPanel::OpenScene(int sceneIndex) { engine().LoadScene(sceneIndex); }
