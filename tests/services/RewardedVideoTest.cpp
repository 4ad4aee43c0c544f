// The rewarded-video button and the native ad panel, on top of the ad manager.

#include "ServicesFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/NativeAdPanel.h"
#include "services/WatchVideoHelper.h"
#include "state/PrefKeys.h"
#include "store/StoreTestKit.h"

#include <gtest/gtest.h>

namespace {

using engine::ads::AdFormat;
using testing_support::kAllLoaded;
using testing_support::QuickAdsConfig;
using testing_support::ServicesFixture;

// Tests the rewarded-video button and the native ad panel on top of a running AdsManager.
// MakeVideoButton builds a button with a caption and a WatchVideoHelper, which polls for a video,
// enables the button and pays coins when a video is watched through. A press goes from the helper
// to the manager, which shows the primary or the secondary network's video and reports completion
// back. The tests follow that path through the button state, the caption, the stored coins and the
// actions counter. Install and MakeManager come before MakeVideoButton in these tests.
class RewardedVideoTest : public ServicesFixture {
protected:
  // A canvas with a button, its caption, and the helper on the button.
  WatchVideoHelper* MakeVideoButton(WatchVideoSettings settings = {.giveCoin = true}) {
    engine::SceneObject* canvas = Make("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* o = canvas->CreateChild("WatchVideo");
    // The object is kept inactive while it is put together, so the helper comes to life only at
    // the last SetActive, when the button, caption and callback are in place.
    o->SetActive(false);
    o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {300, 80});
    o->AddComponent<engine::Image>();
    button = o->AddComponent<engine::Button>();
    caption = o->CreateChild("Caption")->AddComponent<engine::Text>();
    auto* helper = o->AddComponent<WatchVideoHelper>(settings);
    helper->onRewardedSuccess.onActionComplete.Add([this] { ++actions; });
    o->SetActive(true);
    return helper;
  }
  // Reads the stored preference, so a reward counts here only if it was written there.
  int Coins() const { return engine::Prefs().ReadInt(PrefKeys::kCoins); }

  engine::Button* button = nullptr;
  engine::Text* caption = nullptr;
  int actions = 0;
};

// One press and how long its video runs before it is closed. In these cases 5.2 s earns the reward
// and 3 s does not.
struct RewardCase {
  const char* name;
  float primaryFill;
  double watchSeconds;
  std::string shown;
  int coins;
};

class RewardMediationTest : public RewardedVideoTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardMediationTest, AWatchedVideoPaysOnceAndOneClosedEarlyPaysNothing) {
  const RewardCase& c = GetParam();
  AdsConfig config = QuickAdsConfig();
  // A fill of 0 leaves the primary network without a video, so the press falls through to the
  // secondary.
  config.houseAds.primary[AdFormat::Rewarded].fill = c.primaryFill;
  Install(config);
  MakeManager();
  WatchVideoHelper* helper = MakeVideoButton();
  // The extra second gives the button's availability poll a turn after the last load.
  StepSeconds(kAllLoaded + 1);
  ASSERT_TRUE(button->interactable());
  EXPECT_EQ(caption->text, "Watch Video");

  button->Press();
  Step();
  // The two slots load one after another into the network's one video object: the last load wins.
  EXPECT_EQ(Shown(), c.shown);
  StepSeconds(1.1); // the press's poll looks after a second
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(caption->text, "please connect to internet");
  // The 1.1 s already stepped is part of the watching time: 5.2 leaves 4.1 s to go, and 3 leaves
  // 1.9 s.
  StepSeconds(c.watchSeconds - 1.1);
  CloseAd();
  StepSeconds(0.1);
  EXPECT_EQ(Coins(), c.coins);
  EXPECT_EQ(actions, c.coins > 0 ? 1 : 0);
  EXPECT_EQ(helper->isStillDisplaying, c.coins == 0); // closed early: stays disabled until reactivated
  // Paying clears the manager's callback, which keeps one video from paying twice. After an early
  // close the callback is still set.
  EXPECT_EQ(AdsManager::instance->rewardedSuccess == nullptr, c.coins > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardMediationTest,
                         ::testing::Values(RewardCase{"PrimaryWatched", 1, 5.2, "primary rewarded-all", 500},
                                           RewardCase{"PrimaryClosedEarly", 1, 3, "primary rewarded-all", 0},
                                           RewardCase{"SecondaryWatched", 0, 5.2, "secondary rewardedVideo", 500},
                                           RewardCase{"SecondarySkipped", 0, 3, "secondary rewardedVideo", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both rewarded slots subscribe to the same video object, so one completion is reported twice. A
// callback that must pay once has to clear itself, as the button's does.
TEST_F(RewardedVideoTest, OnePrimaryVideoRewardsOncePerSubscribedSlot) {
  Install();
  AdsManager* manager = MakeManager();
  StepSeconds(kAllLoaded);
  int calls = 0;
  manager->rewardedSuccess = [&] { ++calls; }; // a caller that does not clear it
  manager->ShowRewardedPrimaryFirst();
  StepSeconds(5.2);
  CloseAd();
  EXPECT_EQ(calls, 2); // two slots share the network's one video object
}

TEST_F(RewardedVideoTest, ASecondCompletionReportOfOneSecondaryShowIsIgnored) {
  Install();
  AdsManager* manager = MakeManager();
  StepSeconds(kAllLoaded);
  int calls = 0;
  manager->rewardedSuccess = [&] { ++calls; };
  // The network's reports are called by hand, without an ad on screen, so that the same show can
  // be completed twice. The start report opens the show, and the first completion uses it up.
  manager->OnSecondaryShowStart("rewardedVideo");
  manager->OnSecondaryShowComplete("rewardedVideo", engine::ads::ShowCompletion::Completed);
  manager->OnSecondaryShowComplete("rewardedVideo", engine::ads::ShowCompletion::Completed);
  EXPECT_EQ(calls, 1);
}

struct SkippedDevice {
  const char* name;
  float memoryMB;
  const char* model;
};

class SkippedDeviceVideoTest : public RewardedVideoTest, public ::testing::WithParamInterface<SkippedDevice> {};

// The primary network stays out on these devices, yet the button must still be enabled, because
// the secondary's video alone is enough to offer.
TEST_P(SkippedDeviceVideoTest, ADeviceThePrimarySkipsOffersTheSecondarysVideo) {
  AdsConfig config = QuickAdsConfig();
  config.device.memoryMB = GetParam().memoryMB;
  config.device.model = GetParam().model;
  Install(config);
  AdsManager* manager = MakeManager();
  MakeVideoButton();
  StepSeconds(kAllLoaded + 1);
  ASSERT_TRUE(manager->skipDevice);
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(caption->text, "Watch Video");
  button->Press();
  Step();
  EXPECT_EQ(Shown(), "secondary rewardedVideo");
  StepSeconds(5.2);
  CloseAd();
  EXPECT_EQ(Coins(), 500);
}

// Each device is skipped for one reason only: the first sits exactly on the memory limit, the
// second has ample memory but a blocked model.
INSTANTIATE_TEST_SUITE_P(Devices, SkippedDeviceVideoTest,
                         ::testing::Values(SkippedDevice{"LowMemory", 2048, "Pixel 7"},
                                           SkippedDevice{"BlockedModel", 4096, "vivo Y51L"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedVideoTest, InTestModeEveryPressPaysWithoutAnAd) {
  Install();
  MakeManager();
  MakeVideoButton({.giveCoin = true, .coins = 500, .testMode = true});
  // No time has been stepped, so test mode enables the button on activation without waiting for a
  // poll.
  EXPECT_TRUE(button->interactable());
  button->Press();
  // Two presses in the same frame both count: 2 x 500 gives the 1000 coins below.
  button->Press();
  Step();
  EXPECT_EQ(Coins(), 1000);
  // The next line reads the store's file directly, so the write has to have reached the disk
  // first.
  store().prefs().WaitDurable();
  EXPECT_EQ(store_test::ReadRawRows(store().prefs().path())["Coins"], "i:1000") << "each reward is saved at once";
  EXPECT_EQ(Shown(), "nothing");
}

TEST_F(RewardedVideoTest, OfflineTheCaptionSaysSoAndTheReturningConnectionOffersTheVideo) {
  Install();
  MakeManager();
  WatchVideoHelper* helper = MakeVideoButton();
  StepSeconds(kAllLoaded + 1);
  device().SetInternetReachable(false);
  // The check is started by hand here; its poll answers after a second, hence the 1.1 s step.
  helper->CheckForAdAvailable();
  StepSeconds(1.1);
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(caption->text, "please connect to internet");
  device().SetInternetReachable(true);
  StepSeconds(0.05); // looked at again every physics step
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(caption->text, "Watch Video");
}

TEST_F(RewardedVideoTest, APressWhileOfflineShowsNothingAndKeepsTheButtonDisabled) {
  Install();
  MakeManager();
  MakeVideoButton();
  StepSeconds(kAllLoaded + 1);
  // The videos are already loaded at this point, so the lost connection is the only thing that can
  // stop the press from showing one.
  device().SetInternetReachable(false);
  button->Press();
  StepSeconds(1.1);
  EXPECT_EQ(Shown(), "nothing");
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(caption->text, "please connect to internet");
}

TEST_F(RewardedVideoTest, WithNoVideoTheButtonWaitsThenGivesUp) {
  AdsConfig config = QuickAdsConfig();
  // With a fill of 0 on both networks no load can ever succeed, however often it is repeated.
  config.houseAds.primary[AdFormat::Rewarded].fill = 0;
  config.houseAds.secondary[AdFormat::Rewarded].fill = 0;
  Install(config);
  MakeManager();
  WatchVideoHelper* helper = MakeVideoButton();
  StepSeconds(kAllLoaded);
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(caption->text, "Video No Available yet");
  // The poll is limited: after 30 more seconds its sequence has ended, and the button stays
  // disabled.
  StepSeconds(30);
  EXPECT_FALSE(helper->IsSequenceRunning("AvailabilityPoll"));
  EXPECT_FALSE(button->interactable());
}

TEST_F(RewardedVideoTest, TheNativePanelStaysHiddenUntilItsAdArrivesThenShowsAllFiveParts) {
  Install();
  MakeManager();
  engine::SceneObject* host = Make("NativeAd");
  // Inactive until the fields below are set, so the panel component starts with all its parts
  // assigned.
  host->SetActive(false);
  engine::SceneObject* panel = host->CreateChild("Panel");
  auto text = [&](const char* name) { return panel->CreateChild(name)->AddComponent<engine::Text>(); };
  auto image = [&](const char* name) { return panel->CreateChild(name)->AddComponent<engine::Image>(); };
  auto* native = host->AddComponent<NativeAdPanel>("house-native");
  native->adNativePanel = panel;
  native->adHeadline = text("Headline");
  native->adAdvertiser = text("Advertiser");
  native->adCallToAction = text("CallToAction");
  native->adIcon = image("Icon");
  native->adChoices = image("AdChoices");
  host->SetActive(true);
  EXPECT_FALSE(panel->activeSelf());
  // The quick configuration answers after 0.2 s: at 0.15 s the ad is still on its way, and at 0.35
  // s it has arrived.
  StepSeconds(0.15);
  EXPECT_FALSE(panel->activeSelf());
  StepSeconds(0.2);
  ASSERT_TRUE(panel->activeSelf());
  const auto& creative = ads().config().creative;
  EXPECT_EQ(native->adHeadline->text, creative.headline);
  EXPECT_EQ(native->adCallToAction->text, creative.callToAction);
  EXPECT_NE(native->adIcon->sprite, nullptr);
  using Part = engine::ads::NativeAd::Part;
  // Filling in the texts and images is not enough; each of the five parts must also be registered
  // with the ad.
  for (Part part : {Part::Headline, Part::Advertiser, Part::CallToAction, Part::Icon, Part::AdChoices})
    EXPECT_NE(native->adNative->Registered(part), nullptr);
  // Destroying the ad puts the placeholder word back in the headline and clears the icon, so
  // nothing of the old ad stays on the panel.
  native->DestroyNativeAd();
  EXPECT_EQ(native->adHeadline->text, "Headline");
  EXPECT_EQ(native->adIcon->sprite, nullptr);
}

} // namespace
