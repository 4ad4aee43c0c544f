// The house-ad networks as the ad manager meets them: loads answered after their latency with a
// fill or a failure, callbacks only inside a frame, and the ads shown as real panels.

#include "platform/ads/AdNetworkSystem.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine::ads;
using testing_support::HeadlessEngine;

// Latency in seconds given to every format. Tests step 0.05 s beyond it, to 0.55 s, so that the
// answer has arrived when they look.
constexpr float kLatency = 0.5f;

// Only the latency is changed; fill, failures and creative texts keep their defaults. The loop
// goes through pointers and references because copies would leave the returned config untouched.
HouseAdConfig QuickConfig() {
  HouseAdConfig config;
  for (auto* network : {&config.primary, &config.secondary})
    for (auto& format : network->formats) format.latency = kLatency;
  return config;
}

// Everything an ad object or a listener reports, in order.
struct Journal : SecondaryLoadListener, SecondaryShowListener {
  // One list for all callbacks, so a single comparison checks content, order and number of events
  // together.
  std::vector<std::string> events;
  void OnAdLoaded(const std::string& p) override { events.push_back("loaded " + p); }
  void OnAdFailedToLoad(const std::string& p, const AdError& e) override {
    // The code is recorded but not the message, which keeps expectations short, as in "failed v
    // 3".
    events.push_back("failed " + p + " " + std::to_string(e.code));
  }
  void OnShowFailure(const std::string& p, const AdError&) override { events.push_back("show failed " + p); }
  void OnShowStart(const std::string& p) override { events.push_back("start " + p); }
  void OnShowClick(const std::string& p) override { events.push_back("click " + p); }
  void OnShowComplete(const std::string& p, ShowCompletion c) override {
    events.push_back(std::string(c == ShowCompletion::Completed ? "completed " : "skipped ") + p);
  }
};

// Adds the UI system ahead of the ad system and initialises the primary network only. Tests of the
// secondary network call Initialize themselves, which is what lets one case load without it.
class HouseAdTest : public HeadlessEngine {
protected:
  // The ad system takes its config when it is added, so a derived fixture has to pass its changes
  // through this constructor.
  explicit HouseAdTest(HouseAdConfig config = QuickConfig())
      : ui(engine.AddSystem<engine::UiSystem>(glm::vec2(1280, 720))), ads(engine.AddSystem<AdNetworkSystem>(config)) {
    ads.primary().Initialize({});
  }

  // Works for any ad type with these two events. Loading and showing are recorded separately, so a
  // test can subscribe to just the part it checks.
  template <typename Ad> void Record(Ad& ad) {
    ad.onAdLoaded.Add([this] { journal.events.push_back("loaded"); });
    ad.onAdFailedToLoad.Add([this](const AdError& e) { journal.events.push_back("failed " + std::to_string(e.code)); });
  }
  template <typename Ad> void RecordShow(Ad& ad) {
    ad.onAdOpening.Add([this] { journal.events.push_back("opening"); });
    ad.onAdClosed.Add([this] { journal.events.push_back("closed"); });
    ad.onAdFailedToShow.Add([this](const AdError&) { journal.events.push_back("show failed"); });
  }
  // Taps the centre of a button the way a player would.
  void Tap(engine::Button* button) {
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(button, nullptr);
    // The tap goes to a screen position, not to the button object, so the rectangle must be laid
    // out before its centre is read.
    ui.Layout();
    ui.Tap(button->object().GetComponent<engine::RectTransform>()->laidOutRect().center());
    Step();
  }
  // Hands back an ad that is ready to show. The journal is emptied after the load, so the caller's
  // expectations start with the show events.
  std::shared_ptr<InterstitialAd> LoadedInterstitial() {
    auto ad = ads.primary().CreateInterstitial("unit");
    Record(*ad);
    RecordShow(*ad);
    ad->LoadAd({});
    StepSeconds(kLatency + 0.05);
    journal.events.clear();
    return ad;
  }

  engine::UiSystem& ui;
  AdNetworkSystem& ads;
  Journal journal;
};

TEST_F(HouseAdTest, ALoadAnswersAfterItsLatencyInsideAFrame) {
  auto ad = ads.primary().CreateInterstitial("unit");
  Record(*ad);
  ad->LoadAd({});
  EXPECT_TRUE(journal.events.empty()); // never from inside the request
  // The clock stands at 0.4 s here, short of the 0.5 s latency; the 0.15 s stepped further down
  // takes it to 0.55 s.
  StepSeconds(kLatency - 0.1);
  EXPECT_TRUE(journal.events.empty());
  EXPECT_FALSE(ad->isLoaded());
  StepSeconds(0.15);
  EXPECT_EQ(journal.events, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(ad->isLoaded());
}

// One setup of the secondary network with the answers it should give. A fill of 0 or 1 leaves
// nothing to chance, so the answers can be compared exactly.
struct LoadCase {
  const char* name;
  float fill;
  int failLoads;
  bool initialised;
  std::vector<std::string> answers; // to three loads in a row
};

class LoadOutcomeTest : public HouseAdTest, public ::testing::WithParamInterface<LoadCase> {
protected:
  // Static because it runs while the base class arguments are being evaluated, before any member
  // exists. GetParam is static as well, so the case can already be read then.
  static HouseAdConfig With(const LoadCase& c) {
    HouseAdConfig config = QuickConfig();
    config.secondary[AdFormat::Rewarded].fill = c.fill;
    config.secondary[AdFormat::Rewarded].failLoads = c.failLoads;
    return config;
  }
  LoadOutcomeTest() : HouseAdTest(With(GetParam())) {}
};

TEST_P(LoadOutcomeTest, FillAndConfiguredFailuresDecideEachAnswer) {
  const LoadCase& c = GetParam();
  // Held here for the whole test, because the network does not keep a listener alive.
  auto listener = std::make_shared<Journal>();
  if (c.initialised) ads.secondary().Initialize("game", false, {});
  for (int i = 0; i < 3; ++i) {
    // The same placement is loaded again without being shown in between, and each request still
    // gets its own answer.
    ads.secondary().Load("v", AdFormat::Rewarded, listener);
    StepSeconds(kLatency + 0.05);
  }
  EXPECT_EQ(listener->events, c.answers);
}

// In FirstTwoFail, failLoads is 2 and fill is 1: loads one and two answer with code 2, and the
// third fills. Code 3 answers a fill of 0, and code 5 a load before Initialize.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, LoadOutcomeTest,
    ::testing::Values(LoadCase{"Fills", 1, 0, true, {"loaded v", "loaded v", "loaded v"}},
                      LoadCase{"NeverFills", 0, 0, true, {"failed v 3", "failed v 3", "failed v 3"}},
                      LoadCase{"FirstTwoFail", 1, 2, true, {"failed v 2", "failed v 2", "loaded v"}},
                      LoadCase{"NotInitialised", 1, 0, false, {"failed v 5", "failed v 5", "failed v 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAdTest, AnInterstitialIsAFullScreenPanelClosedByItsButton) {
  auto ad = LoadedInterstitial();
  ad->Show();
  EXPECT_FALSE(ad->isLoaded()); // used up by the show
  // The opening event is delivered in a frame, so one has to run before the journal is read.
  Step();
  EXPECT_EQ(journal.events, std::vector<std::string>{"opening"});
  engine::SceneObject* panel = ads.panel().root();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());

  StepSeconds(10); // an interstitial waits for its player
  EXPECT_NE(ads.shownAd(), nullptr);
  Tap(ads.panel().closeButton());
  Step();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"opening", "closed"}));
  EXPECT_EQ(ads.shownAd(), nullptr);
  // The pointer taken before closing is still used: closing hides the panel and does not destroy
  // it.
  EXPECT_FALSE(panel->activeSelf());
}

// No load is requested, so Show has nothing to use. The failure arrives as an event in the next
// frame, and no ad counts as shown.
TEST_F(HouseAdTest, ShowingWithoutALoadedAdFails) {
  auto ad = ads.primary().CreateInterstitial("unit");
  RecordShow(*ad);
  ad->Show();
  Step();
  EXPECT_EQ(journal.events, std::vector<std::string>{"show failed"});
  EXPECT_EQ(ads.shownAd(), nullptr);
}

struct WatchCase {
  const char* name;
  double watchSeconds;
  std::vector<std::string> events;
};

class RewardedWatchTest : public HouseAdTest, public ::testing::WithParamInterface<WatchCase> {};

// The countdown starts at 5 s, so 5.2 s of watching earns the reward and 4.5 s does not. The
// reward is reported before the close, and both cases end with the close button.
TEST_P(RewardedWatchTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  auto& video = *ads.primary().rewardedVideo();
  RecordShow(video);
  video.onAdRewarded.Add([this](const Reward&) { journal.events.push_back("rewarded"); });
  video.LoadAd({}, "rewarded");
  StepSeconds(kLatency + 0.05);
  video.Show();
  Step();
  EXPECT_EQ(ads.panel().countdownText()->text, "Reward in 5 s");
  StepSeconds(GetParam().watchSeconds);
  Tap(ads.panel().closeButton());
  Step();
  EXPECT_EQ(journal.events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Watching, RewardedWatchTest,
                         ::testing::Values(WatchCase{"ToTheEnd", 5.2, {"opening", "rewarded", "closed"}},
                                           WatchCase{"ClosedEarly", 4.5, {"opening", "closed"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAdTest, ASecondaryVideoCompletesWhenWatchedAndIsSkippedWhenClosedEarly) {
  auto listener = std::make_shared<Journal>();
  SecondaryNetwork& secondary = ads.secondary();
  secondary.Initialize("game", false, {});
  // Watching for 5.2 s completes the video and 1.0 s skips it. Each round loads again because a
  // show uses up the loaded ad.
  for (double watch : {5.2, 1.0}) {
    secondary.Load("rewardedVideo", AdFormat::Rewarded, listener);
    StepSeconds(kLatency + 0.05);
    secondary.Show("rewardedVideo", listener);
    StepSeconds(watch);
    ads.CloseShownAd();
    Step();
  }
  EXPECT_EQ(listener->events,
            (std::vector<std::string>{"loaded rewardedVideo", "start rewardedVideo", "completed rewardedVideo",
                                      "loaded rewardedVideo", "start rewardedVideo", "skipped rewardedVideo"}));
}

TEST_F(HouseAdTest, AListenerThatIsGoneHearsNothing) {
  auto listener = std::make_shared<Journal>();
  ads.secondary().Initialize("game", false, {});
  ads.secondary().Load("video", AdFormat::Interstitial, listener);
  // Dropped after the request but before the answer is due. The load still finishes, as IsLoaded
  // shows, with nobody left to call.
  listener.reset();
  StepSeconds(kLatency + 0.05);
  EXPECT_TRUE(ads.secondary().IsLoaded("video"));
}

TEST_F(HouseAdTest, ABannerIsAStripShownAndHiddenOnRequest) {
  auto banner = ads.primary().CreateBannerView("banner", kStandardBanner, BannerPosition::Bottom);
  // This early request is not remembered: the banner stays hidden after loading until Show is
  // called again.
  banner->Show(); // nothing to show yet
  EXPECT_EQ(engine.Find("HouseBanner"), nullptr);
  banner->LoadAd({});
  StepSeconds(kLatency + 0.05);
  EXPECT_EQ(engine.Find("HouseBanner"), nullptr); // loads hidden
  banner->Show();
  engine::SceneObject* strip = engine.Find("HouseBanner");
  ASSERT_NE(strip, nullptr);
  ui.Layout();
  const auto rect = strip->GetComponentInChildren<engine::Image>()->rectTransform()->laidOutRect();
  EXPECT_FLOAT_EQ(rect.min.y, 0); // along the bottom edge
  // Half of the 1280 wide screen, so the strip is centred.
  EXPECT_FLOAT_EQ(rect.center().x, 640);
  banner->Hide();
  // Hiding keeps the object, so the pointer stays usable here; Destroy and one more frame remove
  // it from the scene.
  EXPECT_FALSE(strip->activeSelf());
  banner->Destroy();
  Step();
  EXPECT_EQ(engine.Find("HouseBanner"), nullptr);
}

TEST_F(HouseAdTest, ANativeAdArrivesWithItsParts) {
  auto loader = ads.primary().CreateNativeAdLoader("native");
  // Shares ownership of the delivered ad, so its parts can be checked after the callback has
  // returned.
  std::shared_ptr<NativeAd> delivered;
  loader->onNativeAdLoaded.Add([&](std::shared_ptr<NativeAd> ad) { delivered = std::move(ad); });
  loader->LoadAd({});
  StepSeconds(kLatency + 0.05);
  ASSERT_NE(delivered, nullptr);
  // Compared with the config in use, so the test holds whatever the default texts are.
  EXPECT_EQ(delivered->headline(), ads.config().creative.headline);
  EXPECT_EQ(delivered->callToAction(), ads.config().creative.callToAction);
  EXPECT_NE(delivered->icon(), nullptr);
  EXPECT_NE(delivered->adChoicesLogo(), nullptr);
}

} // namespace
