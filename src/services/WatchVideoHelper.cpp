/*
 * Drives a button that offers a rewarded video. Activation finds the widgets, gets the primary
 * network initialised, hooks the click and starts a poll that enables the button once a video is
 * available. A press leaves a reward callback with AdsManager and asks it to show a video; the
 * callback grants the reward and then removes itself from the manager. The poll, the press and the
 * reward share two fields: counter limits the poll's steps, and isStillDisplaying holds the button
 * disabled after a press. In test mode a press goes straight to the reward.
 */
#include "services/WatchVideoHelper.h"

#include "platform/ads/AdNetworkSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AdUtility.h"
#include "services/AdsManager.h"
#include "state/GameManager.h"

namespace {
constexpr int32_t kLastStep = 5;
}

WatchVideoHelper::WatchVideoHelper(const WatchVideoSettings& settings)
    : giveCoin(settings.giveCoin), coins(settings.coins), primaryPriority(settings.primaryPriority),
      useToastTestMode(settings.useToastTestMode), testMode(settings.testMode) {}

void WatchVideoHelper::OnActivate() {
  // 1.
  if (!watchVideoBtn) watchVideoBtn = object().GetComponent<engine::Button>();
  if (!watchVideoBtn) return; // nothing to drive
  watchVideoBtn->SetInteractable(false);
  if (!watchVideoBtnTxt) watchVideoBtnTxt = watchVideoBtn->object().GetComponentInChildren<engine::Text>(true);
  // 2. Registered once however often the button is activated, so a press grants once.
  if (testMode) {
    watchVideoBtn->SetInteractable(true);
    if (testModeHook_) watchVideoBtn->onClick.Remove(testModeHook_);
    testModeHook_ = watchVideoBtn->onClick.Add(*this, [this] { WatchVideoSuccess(); });
    return;
  }
  // 3. Whatever the manager's device gate says.
  AdsManager* manager = AdsManager::instance.Get();
  if (!manager || !manager->isPrimaryInitialized) engine::ads::Networks().primary().Initialize({});
  // 4.
  if (clickHook_) watchVideoBtn->onClick.Remove(clickHook_);
  clickHook_ = watchVideoBtn->onClick.Add(*this, [this] { CallRewardedVideo(); });
  // 5.
  isStillDisplaying = false;
  counter = 1;
  StartPoll();
}

// The id returns to 0 so that the next activation does not try to remove a hook that is already
// gone.
void WatchVideoHelper::OnDeactivate() {
  if (engine::Button* button = watchVideoBtn.Get(); button && clickHook_) button->onClick.Remove(clickHook_);
  clickHook_ = 0;
}

void WatchVideoHelper::CallRewardedVideo() {
  counter = 1;
  if (AdsManager* manager = AdsManager::instance.Get()) {
    // A reward arriving after this button is gone pays nothing.
    manager->rewardedSuccess = [self = engine::Ref<WatchVideoHelper>(this)] {
      if (WatchVideoHelper* helper = self.Get()) helper->WatchVideoSuccess();
    };
    if (primaryPriority)
      manager->ShowRewardedPrimaryFirst();
    else
      manager->ShowRewardedSecondaryFirst();
  }
  // Set before the poll starts, which then keeps the button disabled; WatchVideoSuccess or a new
  // activation clears it.
  isStillDisplaying = true;
  counter = 1;
  StartPoll();
}

void WatchVideoHelper::CheckForAdAvailable() {
  counter = 1;
  StartPoll();
}

void WatchVideoHelper::WatchVideoSuccess() {
  // Through the economy like every other coin grant: added and flushed, so the reward survives a crash.
  if (giveCoin) GameManager::Instance().SetCoins(coins);
  // Runs after the coins are stored, so a bound action that reads the balance sees the new total.
  onRewardedSuccess.onActionComplete.Fire();
  isStillDisplaying = false;
  // Later reward events of the same video (one per subscribed slot) find nothing to run.
  if (AdsManager* manager = AdsManager::instance.Get()) manager->rewardedSuccess = nullptr;
}

void WatchVideoHelper::StartPoll() { StartSequence("AvailabilityPoll", AvailabilityPoll()); }

void WatchVideoHelper::ShowState(bool interactable, const std::string& caption) {
  if (engine::Button* button = watchVideoBtn.Get()) button->SetInteractable(interactable);
  // The poll calls this on every pass while it waits, so an unchanged caption is not written
  // again.
  if (engine::Text* text = watchVideoBtnTxt.Get(); text && text->text != caption) text->text = caption;
}

// Both networks are asked either way; the flag decides only which one goes first.
void WatchVideoHelper::RequestFromBothNetworks(bool primaryFirst) {
  AdsManager* manager = AdsManager::instance.Get();
  if (!manager) return;
  if (primaryFirst) {
    manager->RequestPrimaryRewarded();
    manager->LoadSecondaryRewarded();
  } else {
    manager->LoadSecondaryRewarded();
    manager->RequestPrimaryRewarded();
  }
}

engine::Sequence WatchVideoHelper::AvailabilityPoll() {
  co_await engine::Wait(1);
  {
    const AdsManager* manager = AdsManager::instance.Get();
    if (!manager || !(manager->IsRewardedAvailablePrimaryFirst() || manager->IsRewardedAvailableSecondaryFirst()))
      RequestFromBothNetworks(true);
  }
  while (counter <= kLastStep) {
    // Looked up again on each pass, since the manager may go away while the poll is suspended.
    const AdsManager* manager = AdsManager::instance.Get();
    // This branch and the next leave counter alone, so waiting uses up no steps. Each suspends
    // before it continues; without that the loop would spin and never give control back.
    if (!AdUtility::instance().IsInternetAvailable() || isStillDisplaying) {
      ShowState(false, noInternetTxt);
      co_await engine::NextPhysicsStep();
      continue;
    }
    // A device the primary network skips never initialises it; its videos come from the secondary.
    if (!manager || (!manager->isPrimaryInitialized && !manager->skipDevice)) {
      ShowState(false, noVideoAvailableTxt);
      co_await engine::EndOfFrame();
      continue;
    }
    const bool available =
        primaryPriority ? manager->IsRewardedAvailablePrimaryFirst() : manager->IsRewardedAvailableSecondaryFirst();
    if (available) {
      ShowState(true, videoAvailableTxt);
      counter = kLastStep;
      co_return;
    }
    ShowState(false, noVideoAvailableTxt);
    // With no video at all, step 1 requests, waits 1 and then 2; steps 2 and 3 wait 3 and 4; step
    // 4 requests again, waits 4 and then 5; step 5 waits 6. Counter is then 6, the loop ends, and
    // the button stays disabled until the poll is started again.
    if (counter == 1 || counter == 4) {
      RequestFromBothNetworks(primaryPriority);
      co_await engine::Wait(static_cast<float>(counter));
    }
    ++counter;
    co_await engine::Wait(static_cast<float>(counter));
  }
}
