/*
 * Reads the ads settings file into an AdsConfig that its constructor has already filled with
 * defaults. LoadAdsConfig chooses the file, ParseAdsConfig walks its sections, and the readers
 * below write over the defaults, skipping a section that is absent. Bad entries do not stop the
 * load: they are gathered as text, returned with the config and logged at the end.
 */
#include "services/AdsConfig.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

#include <initializer_list>
#include <utility>

namespace {

// The names the file uses for each moment. A value added to AdInitMoment cannot be set from the
// file until it has a row here.
constexpr std::pair<std::string_view, AdInitMoment> kMoments[] = {{"None", AdInitMoment::None},
                                                                  {"OnCreate", AdInitMoment::OnCreate},
                                                                  {"OnFirstFrame", AdInitMoment::OnFirstFrame},
                                                                  {"OnActivate", AdInitMoment::OnActivate}};
// AdsPriceTypeName prints the same spellings but keeps its own copy, so a change to one needs the
// same change in the other.
constexpr std::pair<std::string_view, AdsPriceType> kPriceTypes[] = {{"None", AdsPriceType::None},
                                                                     {"High", AdsPriceType::High},
                                                                     {"Medium", AdsPriceType::Medium},
                                                                     {"AllPrices", AdsPriceType::AllPrices}};
using engine::ads::BannerPosition;
constexpr std::pair<std::string_view, BannerPosition> kPositions[] = {{"Top", BannerPosition::Top},
                                                                      {"Bottom", BannerPosition::Bottom},
                                                                      {"TopLeft", BannerPosition::TopLeft},
                                                                      {"TopRight", BannerPosition::TopRight},
                                                                      {"BottomLeft", BannerPosition::BottomLeft},
                                                                      {"BottomRight", BannerPosition::BottomRight},
                                                                      {"Center", BannerPosition::Center}};

using engine::data::Range;
using engine::data::Record;

// Slot lists: an entry without its id is reported and left out; a list that is there replaces
// the default slots, one that is not keeps them.
template <typename Slot, typename ReadSlot>
void ReadSlots(Record group, std::string_view listField, std::vector<Slot>& out, ReadSlot readSlot) {
  // Slots are gathered apart so that the defaults in `out` survive when the list is absent. A list
  // that is present but yields no usable slot still replaces them, leaving the group empty.
  std::vector<Slot> slots;
  if (!group.OptionalList(listField, [&](Record item) {
        Slot slot;
        if (readSlot(item, slot)) slots.push_back(std::move(slot));
      }))
    return;
  out = std::move(slots);
}

// Returning false makes ReadSlots drop the slot. An absent id and an empty one are treated alike,
// since a new slot's id starts empty.
bool ReadId(Record item, std::string_view field, std::string& id) {
  item.Optional(field, id);
  if (!id.empty()) return true;
  item.Problem(field, "missing (the slot is left out)");
  return false;
}

// A group that is absent keeps its default delay and slots. Within a listed slot, fields left out
// keep the struct's defaults, so a banner without a position sits at the bottom.
void ReadPrimaryAds(Record o, PrimaryNetworkIds& ids) {
  if (Record g = o.OptionalObject("bannerAds")) {
    g.Optional("initDelay", ids.bannerAds.initDelay, Range{0, 60});
    ReadSlots(g, "bannerIds", ids.bannerAds.bannerIds, [](Record item, BannerAdSlot& s) {
      item.Optional("adPriceType", s.adPriceType, kPriceTypes);
      item.Optional("adPosition", s.adPosition, kPositions);
      // The id is read last, so the slot's other fields are still read even when it is then left
      // out.
      return ReadId(item, "bannerId", s.bannerId);
    });
  }
  if (Record g = o.OptionalObject("interStitialAds")) {
    g.Optional("initDelay", ids.interStitialAds.initDelay, Range{0, 60});
    ReadSlots(g, "interstitialIds", ids.interStitialAds.interstitialIds, [](Record item, InterstitialAdSlot& s) {
      item.Optional("adPriceType", s.adPriceType, kPriceTypes);
      return ReadId(item, "interstialId", s.interstialId);
    });
  }
  if (Record g = o.OptionalObject("rewardedVideoAds")) {
    g.Optional("initDelay", ids.rewardedVideoAds.initDelay, Range{0, 60});
    ReadSlots(g, "rewardedIds", ids.rewardedVideoAds.rewardedIds, [](Record item, RewardedAdSlot& s) {
      item.Optional("adPriceType", s.adPriceType, kPriceTypes);
      return ReadId(item, "rewardedId", s.rewardedId);
    });
  }
}

// Takes only the fields that are settings. Running state kept in the same structs, such as
// isInitialized or the loaded flags, is not read from the file.
void ReadManager(Record o, AdsManagerSettings& m) {
  o.Optional("secondaryInitOn", m.secondaryInitOn, kMoments);
  o.Optional("primaryInitOn", m.primaryInitOn, kMoments);
  o.Optional("dontDestroyOnload", m.dontDestroyOnload);
  o.Optional("AcceptGDPR_CCPA", m.AcceptGDPR_CCPA);
  o.Optional("useToastTestMode", m.useToastTestMode);
  if (Record s = o.OptionalObject("secondaryAds")) {
    s.Optional("gameId", m.secondaryAds.gameId);
    s.Optional("interstitialId", m.secondaryAds.interstitialId);
    s.Optional("rewardedId", m.secondaryAds.rewardedId);
    s.Optional("useTestMode", m.secondaryAds.useTestMode);
  }
  if (Record p = o.OptionalObject("primaryAds")) ReadPrimaryAds(p, m.primaryAds);
}

void ReadVideoButtons(Record o, WatchVideoSettings& v) {
  o.Optional("giveCoin", v.giveCoin);
  o.Optional("coins", v.coins);
  o.Optional("primaryPriority", v.primaryPriority);
  o.Optional("useToastTestMode", v.useToastTestMode);
  o.Optional("testMode", v.testMode);
}

void ReadBehaviour(Record o, engine::ads::FormatBehaviour& b) {
  o.Optional("fill", b.fill, Range{0, 1});
  o.Optional("latency", b.latency, Range{0, 600});
  // INT32_MAX leaves the counts without a practical upper limit; the lower bound rules out
  // negative ones.
  o.Optional("failLoads", b.failLoads, Range{0, INT32_MAX});
  o.Optional("failShows", b.failShows, Range{0, INT32_MAX});
}

// The caller lists the formats that apply to the network, and the section for each is looked up
// under its FormatName. A section for a format outside that list is not read into `n`.
void ReadNetwork(Record o, engine::ads::NetworkBehaviour& n, std::initializer_list<engine::ads::AdFormat> formats) {
  o.Optional("supported", n.supported);
  for (auto format : formats)
    if (Record f = o.OptionalObject(engine::ads::FormatName(format))) ReadBehaviour(f, n[format]);
}

void ReadHouseAds(Record o, engine::ads::HouseAdConfig& h) {
  using engine::ads::AdFormat;
  o.Optional("seed", h.seed);
  o.Optional("interstitialSeconds", h.interstitialSeconds, Range{0, 600});
  o.Optional("rewardedSeconds", h.rewardedSeconds, Range{0, 600});
  o.Optional("autoClose", h.autoClose);
  if (Record c = o.OptionalObject("creative")) {
    c.Optional("headline", h.creative.headline);
    c.Optional("body", h.creative.body);
    c.Optional("advertiser", h.creative.advertiser);
    c.Optional("callToAction", h.creative.callToAction);
    c.Optional("clickAddress", h.creative.clickAddress);
  }
  if (Record p = o.OptionalObject("primary"))
    ReadNetwork(p, h.primary, {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Native});
  // Only two formats are passed, matching SecondaryNetworkIds, which has ids for just these.
  if (Record s = o.OptionalObject("secondary"))
    ReadNetwork(s, h.secondary, {AdFormat::Interstitial, AdFormat::Rewarded});
}

void ReadDevice(Record o, engine::DeviceConfig& d) {
  o.Optional("packageIdentifier", d.packageIdentifier);
  o.Optional("storeScheme", d.storeScheme);
  // true, false, or "auto": ask the host.
  using engine::data::Kind;
  // The field may hold a truth value or text, so its kind is found first and the value is then
  // read as the matching type.
  const Kind kind = o.KindOf("internetReachable");
  bool reachable = false;
  std::string text;
  // true or false sets the value. An absent field and "auto" both leave d.internetReachable as it
  // was, while anything else, such as "yes" or 1, is reported.
  if (kind == Kind::Bool && o.Optional("internetReachable", reachable))
    d.internetReachable = reachable;
  else if (kind != Kind::Absent && !(kind == Kind::Text && o.Optional("internetReachable", text) && text == "auto"))
    o.Problem("internetReachable", "expected true, false or \"auto\"");
  // The pairs hold pointers so that one loop can fill three fields. Empty text counts as not given
  // and leaves the field alone.
  for (auto [field, out] : {std::pair{"model", &d.model}, std::pair{"name", &d.name},
                            std::pair{"systemDescription", &d.systemDescription}}) {
    std::string value;
    if (o.Optional(field, value) && !value.empty()) *out = value;
  }
  // Read into a local first, so a file without the field leaves d.memoryMB untouched instead of
  // setting it to 0.
  float memory = 0;
  if (o.Optional("memoryMB", memory, Range{0, 1e9})) d.memoryMB = memory;
}

} // namespace

// The settings used when no file is readable, and the base that a file is laid over. Each primary
// format starts with one slot, so a file need not list slots to have some; members not named in
// the braces keep their struct defaults.
AdsConfig::AdsConfig() {
  manager.dontDestroyOnload = true;
  manager.secondaryAds.gameId = "house-secondary";
  manager.secondaryAds.interstitialId = "video";
  manager.secondaryAds.rewardedId = "rewardedVideo";
  manager.primaryAds.bannerAds.bannerIds.push_back(
      {.bannerId = "house-banner", .adPriceType = AdsPriceType::AllPrices});
  manager.primaryAds.interStitialAds.interstitialIds.push_back(
      {.interstialId = "house-interstitial", .adPriceType = AdsPriceType::AllPrices});
  manager.primaryAds.rewardedVideoAds.rewardedIds.push_back(
      {.rewardedId = "house-rewarded", .adPriceType = AdsPriceType::AllPrices});
  videoButtons.giveCoin = true;
}

// Fills `config` section by section, starting from the defaults, and takes the document over.
// Problems are added to the caller's list and never prevent a config from being returned.
AdsConfig ParseAdsConfig(engine::data::Document document, std::vector<std::string>& problems) {
  AdsConfig config;
  Record root = document.Root();
  if (Record m = root.OptionalObject("adsManager")) ReadManager(m, config.manager);
  if (Record v = root.OptionalObject("videoButtons")) ReadVideoButtons(v, config.videoButtons);
  if (Record n = root.OptionalObject("nativeAd")) n.Optional("idNative", config.idNative);
  if (Record h = root.OptionalObject("houseAds")) ReadHouseAds(h, config.houseAds);
  if (Record d = root.OptionalObject("device")) ReadDevice(d, config.device);
  // Finish comes after the last reader because they report problems through the document's
  // records; called earlier, it would miss those of the sections still to be read.
  const engine::data::Problems found = document.Finish();
  // Appended, not assigned: the list may already hold a note about an unreadable file from
  // LoadAdsConfig.
  problems.insert(problems.end(), found.begin(), found.end());
  return config;
}

// The data folder is tried before assets, and the first readable file is used alone. The two are
// not merged: if the data folder's file sets only "videoButtons", everything else comes from the
// built-in defaults, not from the assets file.
AdsConfigLoad LoadAdsConfig(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir) {
  AdsConfigLoad load;
  std::error_code ec;
  for (const auto& folder : {dataDir, assetsDir}) {
    const std::filesystem::path file = folder / AdsConfig::FileName;
    // The error code overload returns false on a file system error instead of throwing, so such a
    // folder is passed over like one without the file.
    if (folder.empty() || !std::filesystem::is_regular_file(file, ec)) continue;
    engine::data::Document document = engine::data::Document::Open(file);
    // An unreadable file is noted and the next folder gets its turn. A readable file with bad
    // entries is different: it is used, and the search ends.
    if (!document.readable()) {
      load.problems.push_back(document.problems().front() + "; not used");
      continue;
    }
    load.config = ParseAdsConfig(std::move(document), load.problems);
    // A set source marks success; the check after the loop depends on it.
    load.source = file;
    break;
  }
  // Nothing was parsed, so load.config still holds what the AdsConfig constructor put there.
  if (load.source.empty())
    load.problems.push_back(fmt::format(
        "{}: none readable in the data folder or in assets; using the built-in defaults", AdsConfig::FileName));
  // Logged once here for all the files tried; the caller also gets the same list in the result.
  for (const auto& problem : load.problems) engine::log::Warn("{}", problem);
  return load;
}
