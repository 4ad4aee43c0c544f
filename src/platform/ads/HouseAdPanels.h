#pragma once
// The house ads as real UI: a banner strip per banner view, and one full-screen panel for
// interstitials and rewarded videos with its countdown, a call to action and a close button.

#include "platform/ads/AdTypes.h"
#include "platform/ads/HouseAdConfig.h"
#include "platform/core/Ref.h"

#include <memory>

namespace engine {
class Button;
class Engine;
class SceneObject;
class Text;
} // namespace engine

namespace engine::ads {

class HouseAdProvider;
struct FullScreenAd;

constexpr int kBannerSortOrder = 1900;
constexpr int kFullScreenSortOrder = 2000;

// A persistent strip showing `creative` at `position` (inactive until the view shows it).
SceneObject* BuildBannerPanel(Engine& engine, BannerPosition position, AdSize size, const HouseCreative& creative);

class FullScreenPanel {
public:
  // Shows the ad the provider has on screen (building the panel the first time), keeps its
  // countdown current, and hides the panel when there is none.
  void Sync(Engine& engine, const std::shared_ptr<HouseAdProvider>& provider);

  SceneObject* root() const { return root_.Get(); }
  Button* closeButton() const { return close_.Get(); }
  Button* callToActionButton() const { return action_.Get(); }
  Text* countdownText() const { return countdown_.Get(); }

private:
  void Build(Engine& engine, const std::shared_ptr<HouseAdProvider>& provider);
  void Refresh(const FullScreenAd& ad);

  Ref<SceneObject> root_;
  Ref<Text> title_, countdown_;
  Ref<Button> close_, action_;
  int shownSeconds_ = -1;
  bool shownFinished_ = false;
  AdFormat shownFormat_ = AdFormat::Interstitial;
};

} // namespace engine::ads
