#pragma once
// WatchVideoHelper: turns a button into "watch a video for a reward". The button stays disabled,
// with a caption that says why, until either network has a rewarded video; a press asks the ad
// manager to show one, and a video watched to the end adds coins and fires the scene's actions.

#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

// The actions the scene binds to a completed video.
struct CustomeEvent {
  engine::Hooks<> onActionComplete;
};

// What the scene (or ads.json's videoButtons) sets on a button.
struct WatchVideoSettings {
  bool giveCoin = false;
  int32_t coins = 500;
  bool primaryPriority = true;
  bool useToastTestMode = false;
  bool testMode = false;
};

class WatchVideoHelper : public engine::Component {
public:
  engine::Ref<engine::Button> watchVideoBtn;  // the button on the same object when unset
  engine::Ref<engine::Text> watchVideoBtnTxt; // the first text under the button when unset
  std::string noInternetTxt = "please connect to internet";
  std::string noVideoAvailableTxt = "Video No Available yet";
  std::string videoAvailableTxt = "Watch Video";
  CustomeEvent onRewardedSuccess;
  bool giveCoin = false;
  int32_t coins = 500;
  bool primaryPriority = true;
  bool useToastTestMode = false;
  bool testMode = false; // no ads: a press grants the reward at once
  int32_t counter = 1;   // the availability poll's step
  bool isStillDisplaying = false;

  WatchVideoHelper() = default;
  explicit WatchVideoHelper(const WatchVideoSettings& settings);

  void OnActivate() override;
  void OnDeactivate() override;

  // The click handler.
  void CallRewardedVideo();
  // Starts the availability poll again (for scene bindings).
  void CheckForAdAvailable();
  // The reward for one watched video.
  void WatchVideoSuccess();

private:
  engine::Sequence AvailabilityPoll();
  void StartPoll();
  void ShowState(bool interactable, const std::string& caption);
  void RequestFromBothNetworks(bool primaryFirst);
  void RemoveClickHandlers();

  engine::HookId clickHook_ = 0, testModeHook_ = 0;
};
