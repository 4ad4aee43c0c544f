#pragma once
// NativeAdPanel: a panel filled with one native ad of the primary network. Hidden until the ad
// arrives; the widgets are filled on the main thread in the frame after it did.

#include "platform/ads/PrimaryNetwork.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <memory>
#include <string>

namespace engine {
class Image;
class SceneObject;
class Text;
} // namespace engine

class NativeAdPanel : public engine::Component {
public:
  std::shared_ptr<engine::ads::NativeAd> adNative; // once loaded
  bool nativeLoaded = false;                       // arrived and not yet displayed
  std::string idNative;                            // the native ad unit id
  engine::Ref<engine::SceneObject> adNativePanel;
  engine::Ref<engine::Text> adHeadline;
  engine::Ref<engine::Image> adIcon, adChoices;
  engine::Ref<engine::Text> adAdvertiser, adCallToAction;
  bool canCallAds = true;

  NativeAdPanel() = default;
  explicit NativeAdPanel(std::string unitId) : idNative(std::move(unitId)) {}

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Asks the primary network for one native ad.
  void RequestNativeAd();
  // Keeps the delivered ad for the next frame.
  void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<engine::ads::NativeAd> ad);
  // Empties the widgets (the panel stays as it is).
  void DestroyNativeAd();
  void HideNativeAd();
  // Loads a scene at once (for buttons).
  void OpenScene(int sceneIndex);

private:
  std::shared_ptr<engine::ads::NativeAdLoader> adLoader_;
};
