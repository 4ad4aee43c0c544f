// ads.json: the shipped file is clean, the data folder's copy wins, and every bad field is
// reported with the file and the field while its default stays.

#include "services/AdsConfig.h"
#include "platform/data/Assets.h"
#include "support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using engine::ads::AdFormat;
using testing_support::TempFolder;

// Checks how LoadAdsConfig picks a file and how ParseAdsConfig treats bad fields. The first tests
// go through folders: the real assets, a pair of temporary folders, and one empty folder. Each
// load hands back the configuration, the path it came from and the list of problems, so a test can
// check all three together. The BadField cases skip the disk and parse one faulty document each,
// then compare the exact message and ask the case's own function whether the default survived.
TEST(AdsConfigTest, TheShippedFileIsCleanAndBothNetworksFillAfterAShortLoad) {
  // The empty data path leaves the assets folder to supply the file, which the source check below
  // confirms.
  const AdsConfigLoad load = LoadAdsConfig({}, engine::Assets().folder);
  // The streamed front() is evaluated only when the expectation fails, which means the list has an
  // entry; a clean load never touches the empty vector.
  EXPECT_TRUE(load.problems.empty()) << load.problems.front();
  EXPECT_EQ(load.source, engine::Assets().folder / "ads.json");
  const auto& m = load.config.manager;
  EXPECT_EQ(m.secondaryInitOn, AdInitMoment::OnCreate);
  EXPECT_EQ(m.primaryInitOn, AdInitMoment::OnFirstFrame);
  EXPECT_FALSE(m.primaryAds.bannerAds.bannerIds.empty());
  EXPECT_FALSE(m.primaryAds.interStitialAds.interstitialIds.empty());
  EXPECT_FALSE(m.primaryAds.rewardedVideoAds.rewardedIds.empty());
  // Interstitial and rewarded ads are checked on both networks; banners are left out of this loop.
  for (auto network : {engine::ads::AdNetworkKind::Primary, engine::ads::AdNetworkKind::Secondary})
    for (auto format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
      EXPECT_EQ(load.config.houseAds[network][format].fill, 1);
      EXPECT_LE(load.config.houseAds[network][format].latency, 1);
    }
  EXPECT_EQ(load.config.videoButtons.coins, 500);
}

TEST(AdsConfigTest, TheDataFolderCopyWinsAndAnUnreadableOneFallsBackToAssets) {
  TempFolder data, assets;
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // load below reads the file.
  std::ofstream(assets.path() / "ads.json") << R"({"nativeAd": {"idNative": "from-assets"}})";
  std::ofstream(data.path() / "ads.json") << R"({"nativeAd": {"idNative": "from-data"}})";
  EXPECT_EQ(LoadAdsConfig(data.path(), assets.path()).config.idNative, "from-data");

  // Opening the file again truncates it. The text stops after the colon, so the whole document
  // fails to parse, which is a different case from one bad field.
  std::ofstream(data.path() / "ads.json") << R"({"nativeAd": {"idNative": )";
  const AdsConfigLoad load = LoadAdsConfig(data.path(), assets.path());
  EXPECT_EQ(load.config.idNative, "from-assets");
  // Falling back still leaves one problem behind, and the assert guards the index on the next
  // line.
  ASSERT_EQ(load.problems.size(), 1u);
  EXPECT_NE(load.problems[0].find((data.path() / "ads.json").string() + ": not valid JSON"), std::string::npos);
}

TEST(AdsConfigTest, WithNoFileTheBuiltInDefaultsStillServeHouseAds) {
  TempFolder empty;
  // The same empty folder serves as data and assets, so neither place has an ads.json.
  const AdsConfigLoad load = LoadAdsConfig(empty.path(), empty.path());
  EXPECT_TRUE(load.source.empty());
  // A missing file is itself reported, once, even though the defaults are usable.
  ASSERT_EQ(load.problems.size(), 1u);
  EXPECT_EQ(load.config.manager.primaryAds.interStitialAds.interstitialIds.size(), 1u);
  EXPECT_EQ(load.config.manager.secondaryAds.interstitialId, "video");
}

// One faulty document with the exact message it must give. The check is a plain function pointer,
// so the lambdas in the table cannot capture anything.
struct BadField {
  const char* document;
  const char* problem;
  // What must have stayed at its default.
  bool (*kept)(const AdsConfig&);
};

class BadFieldTest : public ::testing::TestWithParam<BadField> {};

TEST_P(BadFieldTest, IsReportedWithFileAndFieldAndItsDefaultStays) {
  std::vector<std::string> problems;
  // The name passed to Parse is what each expected message starts with; no file of that name is
  // read here.
  const AdsConfig config = ParseAdsConfig(engine::data::Document::Parse(GetParam().document, "ads.json"), problems);
  // Exactly one problem is allowed, so a fault that also set off a second message would fail the
  // case.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], GetParam().problem);
  EXPECT_TRUE(GetParam().kept(config));
}

// Paths in the messages count array entries from zero: the entry without an id is the second one,
// so it appears as bannerIds[1]. The unknown-field case has no default to protect, so its function
// just returns true.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    ::testing::Values(
        BadField{R"({"houseAds": {"primary": {"banner": {"fill": 1.5, "latency": 2}}}})",
                 "ads.json: houseAds.primary.banner: fill: expected a number from 0 to 1, got 1.5",
                 [](const AdsConfig& c) {
                   // Only the faulty field is refused: fill 1.5 is out of range and stays 1, while
                   // the valid latency 2 beside it is taken.
                   return c.houseAds.primary[AdFormat::Banner].fill == 1 &&
                          c.houseAds.primary[AdFormat::Banner].latency == 2;
                 }},
        BadField{R"({"adsManager": {"primaryInitOn": "Later"}})",
                 "ads.json: adsManager: primaryInitOn: expected one of None, OnCreate, OnFirstFrame, OnActivate, got "
                 "\"Later\"",
                 [](const AdsConfig& c) { return c.manager.primaryInitOn == AdInitMoment::OnFirstFrame; }},
        BadField{
            R"({"adsManager": {"primaryAds": {"bannerAds": {"bannerIds": [{"bannerId": "a"}, {"adPosition": "Top"}]}}}})",
            "ads.json: adsManager.primaryAds.bannerAds.bannerIds[1]: bannerId: missing (the slot is left out)",
            [](const AdsConfig& c) { return c.manager.primaryAds.bannerAds.bannerIds.size() == 1; }},
        BadField{
            R"({"adsManager": {"primaryAds": {"bannerAds": {"bannerIds": [{"bannerId": "a", "adPosition": "Middle"}]}}}})",
            "ads.json: adsManager.primaryAds.bannerAds.bannerIds[0]: adPosition: expected one of Top, Bottom, TopLeft, "
            "TopRight, BottomLeft, BottomRight, Center, got \"Middle\"",
            [](const AdsConfig& c) {
              // A bad position keeps the slot and falls back to Bottom, whereas a missing id drops
              // the whole slot in the case above.
              return c.manager.primaryAds.bannerAds.bannerIds[0].adPosition == engine::ads::BannerPosition::Bottom;
            }},
        BadField{R"({"videoButtons": {"coins": "many"}})",
                 "ads.json: videoButtons: coins: expected a whole number, got \"many\"",
                 [](const AdsConfig& c) { return c.videoButtons.coins == 500; }},
        BadField{R"({"adsManager": {"secondaryAds": {"gameId": 7}}})",
                 "ads.json: adsManager.secondaryAds: gameId: expected a text, got 7",
                 [](const AdsConfig& c) { return c.manager.secondaryAds.gameId == "house-secondary"; }},
        BadField{R"({"houseAdz": {}})", "ads.json: (top level): houseAdz: unknown field (did you mean houseAds?)",
                 [](const AdsConfig&) { return true; }},
        BadField{R"({"device": {"internetReachable": "sometimes"}})",
                 "ads.json: device: internetReachable: expected true, false or \"auto\"",
                 [](const AdsConfig& c) { return !c.device.internetReachable.has_value(); }},
        BadField{
            R"({"houseAds": {"secondary": {"rewarded": {"failLoads": -1}}}})",
            "ads.json: houseAds.secondary.rewarded: failLoads: expected a whole number from 0 to 2147483647, got -1",
            [](const AdsConfig& c) { return c.houseAds.secondary[AdFormat::Rewarded].failLoads == 0; }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
