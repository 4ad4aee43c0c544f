// The ad manager's mediation, reloads, consent, device gates and offline start-up, run the way
// the game runs them: a manager in a scene, house-ad networks answering in frames.

#include "ServicesFixture.h"

#include "platform/device/DeviceSystem.h"
#include "platform/ui/Button.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::ads::AdFormat;
using testing_support::kAllLoaded;
using testing_support::QuickAdsConfig;
using testing_support::ServicesFixture;

using AdsManagerTest = ServicesFixture;

// Drives AdsManager against two simulated house-ad networks, with engine time stepped by hand.
// Install has to come before MakeManager, because the manager is built from the installed
// configuration. A typical test edits the quick configuration, steps until the loads are done,
// requests an ad, reads the screen through Shown and ends the ad with CloseAd, which sets off a
// reload. The failLoads, failShows, fill and latency values decide how the networks answer, and
// the device values decide whether the primary network, or any ad work, starts at all.
TEST_F(AdsManagerTest, DefaultMomentsStartTheSecondaryFirstAndThePrimaryWhenItsLoadsAreDone) {
  Install();
  AdsManager* manager = MakeManager();
  ASSERT_EQ(AdsManager::instance.Get(), manager);
  EXPECT_TRUE(ads().secondary().IsInitialized()); // on creation
  // Asked for at 1 s and answered 0.2 s later, the interstitial is in at 1.2 s, just before this
  // check at 1.25 s.
  StepSeconds(1.25);                              // the interstitial was asked for at 1 s
  EXPECT_TRUE(ads().secondary().IsLoaded("video"));
  EXPECT_FALSE(ads().secondary().IsLoaded("rewardedVideo"));
  StepSeconds(0.6); // and the rewarded video at 2 s
  // At 1.85 s the rewarded request is still to come, so the secondary's sequence has not ended and
  // the primary must still be waiting.
  EXPECT_FALSE(ads().primary().IsInitialized());
  // This reaches 2.35 s, past the rewarded video's answer at about 2.2 s.
  StepSeconds(0.5);
  EXPECT_TRUE(ads().secondary().IsLoaded("rewardedVideo"));
  EXPECT_TRUE(manager->isPrimaryInitialized); // right after the secondary's sequence ended
  // A slot has no view until its own request is made, so an initialized primary network does not
  // yet mean a banner object exists.
  EXPECT_EQ(manager->primaryAds.bannerAds.bannerIds[0].bannerView, nullptr);
  StepSeconds(1.0); // the first banner slot is asked for 1.1 s later
  EXPECT_NE(manager->primaryAds.bannerAds.bannerIds[0].bannerView, nullptr);
  StepSeconds(kAllLoaded);
  for (auto& slot : manager->primaryAds.interStitialAds.interstitialIds)
    EXPECT_TRUE(slot.interstialCallBacksHandler.isInterstitialLoaded);
  EXPECT_FALSE(manager->primaryAds.isStillInitilizing);
}

// One run of two requests. The fail counts are used up as loads or shows fail, so later attempts
// succeed. The expected strings have the form Shown returns: network name, a space, then the unit
// or placement.
struct MediationCase {
  const char* name;
  int primaryFailLoads; // interstitial loads that fail (3 slots load in the first round)
  int secondaryFailLoads;
  int primaryFailShows;    // loaded interstitials the primary network refuses to put on screen
  std::string firstShown;  // after ShowInterstitialPrimaryFirst
  std::string secondShown; // after closing it, waiting for reloads, and asking again
};

class InterstitialMediationTest : public ServicesFixture, public ::testing::WithParamInterface<MediationCase> {};

TEST_P(InterstitialMediationTest, ShowsTheFirstLoadedAdAndReloadsAfterEveryAttempt) {
  const MediationCase& c = GetParam();
  AdsConfig config = QuickAdsConfig();
  // The counts go into the configuration before Install, which hands it over to the services.
  config.houseAds.primary[AdFormat::Interstitial].failLoads = c.primaryFailLoads;
  config.houseAds.secondary[AdFormat::Interstitial].failLoads = c.secondaryFailLoads;
  config.houseAds.primary[AdFormat::Interstitial].failShows = c.primaryFailShows;
  Install(config);
  AdsManager* manager = MakeManager();
  StepSeconds(kAllLoaded);

  manager->ShowInterstitialPrimaryFirst();
  StepSeconds(0.1); // a slot that is not loaded costs a frame of the walk
  EXPECT_EQ(Shown(), c.firstShown);
  // In the NeitherLoaded case there is no ad on screen to close.
  if (Shown() != "nothing") CloseAd();
  // Every attempt, fruitful or not, reloaded what it used or missed.
  StepSeconds(3);
  // The 3 s before this request leave room for a full round: three slots with 0.3 s pauses and 0.2
  // s answers need roughly 1.5 s.
  manager->ShowInterstitialPrimaryFirst();
  StepSeconds(0.1);
  EXPECT_EQ(Shown(), c.secondShown);
}

// In FirstSlotEmpty the single failure hits inter-high, so the walk goes on to inter-medium; the
// reload then fills inter-high, which wins the second request. Three failures empty all three
// primary slots, and NeitherLoaded adds one for the secondary's only interstitial.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialMediationTest,
    ::testing::Values(MediationCase{"PrimaryLoaded", 0, 0, 0, "primary inter-high", "primary inter-high"},
                      MediationCase{"FirstSlotEmpty", 1, 0, 0, "primary inter-medium", "primary inter-high"},
                      // A request that finds no primary slot loaded asks for a new round, so the
                      // primary network serves again once its failed first round is over.
                      MediationCase{"OnlySecondaryLoaded", 3, 0, 0, "secondary video", "primary inter-high"},
                      MediationCase{"NeitherLoaded", 3, 1, 0, "nothing", "primary inter-high"},
                      // The refused slot's turn goes to the secondary network, and the slot reloads.
                      MediationCase{"PrimaryRefusesToShow", 0, 0, 1, "secondary video", "primary inter-high"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, AShownPrimaryInterstitialIsMarkedUsedAndItsCloseReloadsTheSlots) {
  Install();
  AdsManager* manager = MakeManager();
  StepSeconds(kAllLoaded);
  auto& first = manager->primaryAds.interStitialAds.interstitialIds[0].interstialCallBacksHandler;
  manager->ShowInterstitialPrimaryFirst();
  // The flag drops inside the request, before any frame runs, so the used slot no longer counts as
  // loaded while its ad is on screen.
  EXPECT_FALSE(first.isInterstitialLoaded); // at once
  Step();
  // No new round runs while the ad is up; closing it is what starts one.
  EXPECT_FALSE(manager->primaryAds.isInterstitiaStillInitilizing);
  CloseAd();
  Step();
  EXPECT_TRUE(manager->primaryAds.isInterstitiaStillInitilizing);
  // Half a second is enough for the first slot alone; the round may still be busy with the others.
  StepSeconds(0.5);
  EXPECT_TRUE(first.isInterstitialLoaded);
}

TEST_F(AdsManagerTest, APrimaryRequestWhileTheSlotsLoadAndNoneIsReadyIsDropped) {
  AdsConfig config = QuickAdsConfig();
  // With a 5 s answer the primary slots are still loading at 4.2 s, and a secondary fill of 0
  // leaves that network with nothing to show either.
  config.houseAds.primary[AdFormat::Interstitial].latency = 5;
  config.houseAds.secondary[AdFormat::Interstitial].fill = 0;
  Install(config);
  AdsManager* manager = MakeManager();
  StepSeconds(4.2);
  // Confirms the precondition: if the round were already over, the request would ask for a new one
  // and the test would prove nothing.
  ASSERT_TRUE(manager->primaryAds.isInterstitiaStillInitilizing);
  // The secondary is asked first and has no ad, so the request passes on to the primary, where it
  // is dropped.
  manager->ShowInterstitialSecondaryFirst();
  EXPECT_FALSE(manager->IsSequenceRunning("CheckingInterstitial")); // not queued for later
  StepSeconds(0.2);
  EXPECT_EQ(Shown(), "nothing");
}

TEST_F(AdsManagerTest, BannerShowsTheFirstLoadedSlotAndHidesWithTheManager) {
  AdsConfig config = QuickAdsConfig();
  config.houseAds.primary[AdFormat::Banner].failLoads = 1; // the first slot stays empty
  Install(config);
  AdsManager* manager = MakeManager();
  StepSeconds(kAllLoaded);
  manager->ShowBanner();
  auto& slots = manager->primaryAds.bannerAds.bannerIds;
  EXPECT_FALSE(slots[0].bannerCallBacksHandler.isBannerLoaded);
  ASSERT_NE(slots[1].bannerView, nullptr);
  EXPECT_TRUE(slots[1].bannerView->IsVisible());
  // Deactivating the manager's object hides the view but does not destroy it, as the next line
  // still reads it.
  manager->object().SetActive(false); // leaving the manager hides the banner
  EXPECT_FALSE(slots[1].bannerView->IsVisible());
}

TEST_F(AdsManagerTest, ABannerShowWithNothingLoadedStartsAReloadAndShowsNothingThisTime) {
  AdsConfig config = QuickAdsConfig();
  // Two failures use up the first load of both banner slots, so the next round succeeds.
  config.houseAds.primary[AdFormat::Banner].failLoads = 2;
  Install(config);
  AdsManager* manager = MakeManager();
  StepSeconds(kAllLoaded);
  manager->ShowBanner();
  // The failed show starts the new round within the call, before any step.
  EXPECT_TRUE(manager->primaryAds.isBannersStillInitilizing);
  EXPECT_EQ(engine.Find("HouseBanner"), nullptr);
  StepSeconds(1);
  EXPECT_TRUE(manager->primaryAds.bannerAds.bannerIds[0].bannerCallBacksHandler.isBannerLoaded);
  // A finished reload does not bring the banner up on its own; the caller has to ask again, as the
  // next call does.
  EXPECT_EQ(engine.Find("HouseBanner"), nullptr); // loaded hidden
  manager->ShowBanner();
  EXPECT_TRUE(manager->primaryAds.bannerAds.bannerIds[0].bannerView->IsVisible());
}

// A device as the configuration describes it, and whether the primary network must be skipped on
// it.
struct DeviceCase {
  const char* name;
  float memoryMB;
  const char* model;
  bool skipped;
};

class DeviceGateTest : public ServicesFixture, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceGateTest, WeakOrBlockedDevicesUseTheSecondaryNetworkOnly) {
  const DeviceCase& c = GetParam();
  AdsConfig config = QuickAdsConfig();
  config.device.memoryMB = c.memoryMB;
  config.device.model = c.model;
  Install(config);
  AdsManager* manager = MakeManager();
  StepSeconds(kAllLoaded);
  EXPECT_EQ(manager->skipDevice, c.skipped);
  EXPECT_EQ(ads().primary().IsInitialized(), !c.skipped);
  manager->ShowBanner();
  // Banners come from the primary network alone, so a skipped device gets none, while
  // interstitials still fall through to the secondary.
  EXPECT_EQ(engine.Find("HouseBanner") != nullptr, !c.skipped);
  manager->ShowInterstitialPrimaryFirst();
  Step();
  EXPECT_EQ(Shown(), c.skipped ? "secondary video" : "primary inter-high");
}

// The memory limit is inclusive: 2048 MB is skipped and 2049 MB is not. The blocked model has 4096
// MB, so only its name can be the reason.
INSTANTIATE_TEST_SUITE_P(Devices, DeviceGateTest,
                         ::testing::Values(DeviceCase{"Roomy", 2049, "Pixel 7", false},
                                           DeviceCase{"LowMemory", 2048, "Pixel 7", true},
                                           DeviceCase{"BlockedModel", 4096, "vivo Y51L", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, OfflineAtStartUpTellsThePlayerAndDoesNoAdWork) {
  AdsConfig config = QuickAdsConfig();
  config.device.internetReachable = false;
  Install(config);
  AdsManager* manager = MakeManager();
  // The toast is already up when creation returns; no frame has been stepped yet.
  ASSERT_NE(device().CurrentToast(), nullptr);
  EXPECT_EQ(*device().CurrentToast(), "Loading Game with less coverage ");
  // The manager disables itself, and the requests below must still be harmless when called on it.
  EXPECT_FALSE(manager->enabled());
  StepSeconds(kAllLoaded);
  EXPECT_FALSE(ads().secondary().IsInitialized());
  EXPECT_FALSE(ads().primary().IsInitialized());
  manager->ShowInterstitialPrimaryFirst();
  manager->ShowRewardedPrimaryFirst();
  manager->ShowBanner();
  Step();
  EXPECT_EQ(Shown(), "nothing");
  EXPECT_FALSE(manager->IsRewardedAvailablePrimaryFirst());
  EXPECT_FALSE(GameManager::Instance().IsInternetAvailable()); // the game asks the same device
}

TEST_F(AdsManagerTest, AcceptGDPRRecordsConsentAndTellsTheSecondaryNetwork) {
  Install();
  AdsManager* manager = MakeManager();
  EXPECT_FALSE(manager->IsAdsAccepted());
  manager->AcceptGDPR();
  EXPECT_TRUE(manager->IsAdsAccepted());
  // Consent is kept in the preferences, so a later start can see that it was already given.
  EXPECT_EQ(engine::Prefs().ReadInt(PrefKeys::kAdsAccept), 1);
  EXPECT_EQ(ads().secondary().MetaData("gdpr", "consent"), "false");
  EXPECT_EQ(ads().secondary().MetaData("privacy", "consent"), "false");
}

// Whether the configuration asks for consent on creation, whether the preferences already hold it,
// and whether metadata must then go out.
struct ConsentCase {
  const char* name;
  bool acceptOnCreation;
  bool alreadyAccepted;
  bool metadataSent;
};

class ConsentTest : public ServicesFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, CreationRecordsConsentOnlyWhenAskedAndNoneIsRecorded) {
  const ConsentCase& c = GetParam();
  AdsConfig config = QuickAdsConfig();
  config.manager.AcceptGDPR_CCPA = c.acceptOnCreation;
  Install(config);
  // Written after Install, which sets up the store, and before MakeManager, since the manager
  // looks at it on creation.
  if (c.alreadyAccepted) engine::Prefs().WriteInt(PrefKeys::kAdsAccept, 1);
  MakeManager();
  // The metadata shows whether consent was sent in this run. With consent already recorded nothing
  // is sent, though the stored value stays above zero.
  EXPECT_EQ(ads().secondary().MetaData("privacy", "consent").has_value(), c.metadataSent);
  EXPECT_EQ(engine::Prefs().ReadInt(PrefKeys::kAdsAccept) > 0, c.acceptOnCreation || c.alreadyAccepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsentTest,
                         ::testing::Values(ConsentCase{"Asked", true, false, true},
                                           ConsentCase{"AskedButRecorded", true, true, false},
                                           ConsentCase{"NotAsked", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, ASecondManagerThatSurvivesLoadsIsDestroyedAndTheFirstStays) {
  Install();
  AdsManager* first = MakeManager();
  AdsManager* second = MakeManager();
  EXPECT_EQ(AdsManager::instance.Get(), first);
  // The first manager lives in the persistent scene, which is how it survives scene loads.
  EXPECT_EQ(&first->object().scene(), &engine.persistentScene());
  // The raw pointer dangles once the object is destroyed, so a Ref is taken first; it turns false
  // when its target is gone.
  engine::Ref<AdsManager> doomed = second;
  Step();
  EXPECT_FALSE(doomed);
  EXPECT_EQ(AdsManager::instance.Get(), first);
}

TEST_F(AdsManagerTest, AHeadlessInterstitialRequestShowsTheHousePanelAndLogsItsCallbacks) {
  // The shipped configuration, on a host that may have no network.
  AdsConfig config = LoadAdsConfig({}, engine::Assets().folder).config;
  // Forces the connection on, so the result does not depend on the machine running the test.
  config.device.internetReachable = true;
  Install(config);
  AdsManager* manager = MakeManager();
  // The shipped file has its own pauses and latencies, so kAllLoaded, which is worked out for the
  // quick configuration, does not apply.
  StepSeconds(10);
  ::testing::internal::CaptureStderr();
  // The log is captured only from here on, after the first loads. A "load requested" line found in
  // it must therefore come from the reload after closing.
  manager->ShowInterstitialPrimaryFirst();
  Step();
  engine::SceneObject* panel = ads().panel().root();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  // The tap below aims at the centre of the button's laid-out rectangle, so the layout has to run
  // first. Tapping closes the ad through the UI instead of through CloseAd.
  ui.Layout();
  ui.Tap(ads().panel().closeButton()->object().GetComponent<engine::RectTransform>()->laidOutRect().center());
  StepSeconds(0.3);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_NE(log.find("ads: primary interstitial 'house-interstitial-high': opening"), std::string::npos) << log;
  EXPECT_NE(log.find("ads: primary interstitial 'house-interstitial-high': closed"), std::string::npos) << log;
  EXPECT_NE(log.find("ads: primary interstitial 'house-interstitial-high': load requested"), std::string::npos) << log;
}

} // namespace
