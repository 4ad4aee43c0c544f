#include "services/AdsConfig.h"

#include "platform/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <initializer_list>
#include <span>
#include <utility>

using nlohmann::json;

namespace {

template <typename E> using Names = std::span<const std::pair<std::string_view, E>>;

constexpr std::pair<std::string_view, AdInitMoment> kMoments[] = {{"None", AdInitMoment::None},
                                                                  {"OnCreate", AdInitMoment::OnCreate},
                                                                  {"OnFirstFrame", AdInitMoment::OnFirstFrame},
                                                                  {"OnActivate", AdInitMoment::OnActivate}};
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

// Reads named fields of one object, reporting each bad one as "file: entry: field: problem" and
// leaving the default in place. Absent fields keep their defaults quietly.
class Reader {
public:
  Reader(std::string_view file, std::vector<std::string>& problems) : file_(file), problems_(problems) {}

  void Problem(std::string_view entry, std::string_view field, std::string_view problem) {
    problems_.push_back(fmt::format("{}: {}: {}: {}", file_, entry, field, problem));
  }

  // Reports the fields `known` does not list (a misspelt field would otherwise be ignored).
  void OnlyKnown(const json& object, std::string_view entry, std::initializer_list<std::string_view> known) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool found = false;
      for (std::string_view k : known) found = found || it.key() == k;
      if (!found) Problem(entry, it.key(), "unknown field");
    }
  }

  // The object under `field`, or nullptr when it is absent or (reported) not an object.
  const json* Object(const json& parent, std::string_view entry, std::string_view field) {
    const json* v = Find(parent, field);
    if (v && !v->is_object()) {
      Problem(entry, field, fmt::format("expected an object, got {}", Shown(*v)));
      return nullptr;
    }
    return v;
  }
  const json* Array(const json& parent, std::string_view entry, std::string_view field) {
    const json* v = Find(parent, field);
    if (v && !v->is_array()) {
      Problem(entry, field, fmt::format("expected a list, got {}", Shown(*v)));
      return nullptr;
    }
    return v;
  }

  void Bool(const json& o, std::string_view entry, std::string_view field, bool& out) {
    if (const json* v = Find(o, field)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        Problem(entry, field, fmt::format("expected true or false, got {}", Shown(*v)));
    }
  }
  void String(const json& o, std::string_view entry, std::string_view field, std::string& out) {
    if (const json* v = Find(o, field)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        Problem(entry, field, fmt::format("expected a text, got {}", Shown(*v)));
    }
  }
  template <typename Number>
  void Range(const json& o, std::string_view entry, std::string_view field, Number& out, double min, double max) {
    const json* v = Find(o, field);
    if (!v) return;
    const bool integral = std::is_integral_v<Number>;
    const bool kindOk = integral ? v->is_number_integer() : v->is_number();
    if (!kindOk || v->get<double>() < min || v->get<double>() > max) {
      Problem(entry, field,
              fmt::format("expected {} from {} to {}, got {}", integral ? "a whole number" : "a number", min, max,
                          Shown(*v)));
      return;
    }
    out = v->get<Number>();
  }
  template <typename E>
  void Enum(const json& o, std::string_view entry, std::string_view field, E& out, Names<E> names) {
    const json* v = Find(o, field);
    if (!v) return;
    if (v->is_string())
      for (auto& [name, value] : names)
        if (name == v->get<std::string>()) {
          out = value;
          return;
        }
    std::string allowed;
    for (auto& [name, value] : names) allowed += fmt::format("{}{}", allowed.empty() ? "" : ", ", name);
    Problem(entry, field, fmt::format("expected one of {}, got {}", allowed, Shown(*v)));
  }

private:
  static const json* Find(const json& o, std::string_view field) {
    auto it = o.find(field);
    return it == o.end() ? nullptr : &*it;
  }
  static std::string Shown(const json& v) {
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
  }

  std::string_view file_;
  std::vector<std::string>& problems_;
};

std::string Entry(std::string_view parent, std::string_view field) { return fmt::format("{}.{}", parent, field); }

// Slot lists: an entry without its id is reported and left out.
template <typename Slot, typename ReadSlot>
void ReadSlots(Reader& r, const json& group, const std::string& entry, std::string_view listField,
               std::vector<Slot>& out, ReadSlot readSlot) {
  const json* list = r.Array(group, entry, listField);
  if (!list) return;
  out.clear();
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string slotEntry = fmt::format("{}.{}[{}]", entry, listField, i);
    const json& item = (*list)[i];
    if (!item.is_object()) {
      r.Problem(slotEntry, "slot", "expected an object");
      continue;
    }
    Slot slot;
    if (readSlot(item, slotEntry, slot)) out.push_back(std::move(slot));
  }
}

bool ReadId(Reader& r, const json& item, const std::string& entry, std::string_view field, std::string& id) {
  r.String(item, entry, field, id);
  if (!id.empty()) return true;
  r.Problem(entry, field, "missing (the slot is left out)");
  return false;
}

void ReadPrimaryAds(Reader& r, const json& o, const std::string& entry, PrimaryNetworkIds& ids) {
  r.OnlyKnown(o, entry, {"bannerAds", "interStitialAds", "rewardedVideoAds"});
  if (const json* g = r.Object(o, entry, "bannerAds")) {
    const std::string e = Entry(entry, "bannerAds");
    r.OnlyKnown(*g, e, {"initDelay", "bannerIds"});
    r.Range(*g, e, "initDelay", ids.bannerAds.initDelay, 0, 60);
    ReadSlots(r, *g, e, "bannerIds", ids.bannerAds.bannerIds,
              [&](const json& item, const std::string& se, BannerAdSlot& s) {
                r.OnlyKnown(item, se, {"bannerId", "adPriceType", "adPosition"});
                r.Enum(item, se, "adPriceType", s.adPriceType, Names<AdsPriceType>(kPriceTypes));
                r.Enum(item, se, "adPosition", s.adPosition, Names<BannerPosition>(kPositions));
                return ReadId(r, item, se, "bannerId", s.bannerId);
              });
  }
  if (const json* g = r.Object(o, entry, "interStitialAds")) {
    const std::string e = Entry(entry, "interStitialAds");
    r.OnlyKnown(*g, e, {"initDelay", "interstitialIds"});
    r.Range(*g, e, "initDelay", ids.interStitialAds.initDelay, 0, 60);
    ReadSlots(r, *g, e, "interstitialIds", ids.interStitialAds.interstitialIds,
              [&](const json& item, const std::string& se, InterstitialAdSlot& s) {
                r.OnlyKnown(item, se, {"interstialId", "adPriceType"});
                r.Enum(item, se, "adPriceType", s.adPriceType, Names<AdsPriceType>(kPriceTypes));
                return ReadId(r, item, se, "interstialId", s.interstialId);
              });
  }
  if (const json* g = r.Object(o, entry, "rewardedVideoAds")) {
    const std::string e = Entry(entry, "rewardedVideoAds");
    r.OnlyKnown(*g, e, {"initDelay", "rewardedIds"});
    r.Range(*g, e, "initDelay", ids.rewardedVideoAds.initDelay, 0, 60);
    ReadSlots(r, *g, e, "rewardedIds", ids.rewardedVideoAds.rewardedIds,
              [&](const json& item, const std::string& se, RewardedAdSlot& s) {
                r.OnlyKnown(item, se, {"rewardedId", "adPriceType"});
                r.Enum(item, se, "adPriceType", s.adPriceType, Names<AdsPriceType>(kPriceTypes));
                return ReadId(r, item, se, "rewardedId", s.rewardedId);
              });
  }
}

void ReadManager(Reader& r, const json& o, AdsManagerSettings& m) {
  const std::string entry = "adsManager";
  r.OnlyKnown(o, entry,
              {"secondaryInitOn", "primaryInitOn", "dontDestroyOnload", "AcceptGDPR_CCPA", "useToastTestMode",
               "secondaryAds", "primaryAds"});
  r.Enum(o, entry, "secondaryInitOn", m.secondaryInitOn, Names<AdInitMoment>(kMoments));
  r.Enum(o, entry, "primaryInitOn", m.primaryInitOn, Names<AdInitMoment>(kMoments));
  r.Bool(o, entry, "dontDestroyOnload", m.dontDestroyOnload);
  r.Bool(o, entry, "AcceptGDPR_CCPA", m.AcceptGDPR_CCPA);
  r.Bool(o, entry, "useToastTestMode", m.useToastTestMode);
  if (const json* s = r.Object(o, entry, "secondaryAds")) {
    const std::string e = Entry(entry, "secondaryAds");
    r.OnlyKnown(*s, e, {"gameId", "interstitialId", "rewardedId", "useTestMode"});
    r.String(*s, e, "gameId", m.secondaryAds.gameId);
    r.String(*s, e, "interstitialId", m.secondaryAds.interstitialId);
    r.String(*s, e, "rewardedId", m.secondaryAds.rewardedId);
    r.Bool(*s, e, "useTestMode", m.secondaryAds.useTestMode);
  }
  if (const json* p = r.Object(o, entry, "primaryAds")) ReadPrimaryAds(r, *p, Entry(entry, "primaryAds"), m.primaryAds);
}

void ReadVideoButtons(Reader& r, const json& o, WatchVideoSettings& v) {
  const std::string entry = "videoButtons";
  r.OnlyKnown(o, entry, {"giveCoin", "coins", "primaryPriority", "useToastTestMode", "testMode"});
  r.Bool(o, entry, "giveCoin", v.giveCoin);
  r.Range(o, entry, "coins", v.coins, INT32_MIN, INT32_MAX);
  r.Bool(o, entry, "primaryPriority", v.primaryPriority);
  r.Bool(o, entry, "useToastTestMode", v.useToastTestMode);
  r.Bool(o, entry, "testMode", v.testMode);
}

void ReadBehaviour(Reader& r, const json& o, const std::string& entry, engine::ads::FormatBehaviour& b) {
  r.OnlyKnown(o, entry, {"fill", "latency", "failLoads", "failShows"});
  r.Range(o, entry, "fill", b.fill, 0, 1);
  r.Range(o, entry, "latency", b.latency, 0, 600);
  r.Range(o, entry, "failLoads", b.failLoads, 0, INT32_MAX);
  r.Range(o, entry, "failShows", b.failShows, 0, INT32_MAX);
}

void ReadNetwork(Reader& r, const json& o, const std::string& entry, engine::ads::NetworkBehaviour& n,
                 std::initializer_list<engine::ads::AdFormat> formats) {
  std::initializer_list<std::string_view> known = {"supported", "banner", "interstitial", "rewarded", "native"};
  r.OnlyKnown(o, entry, known);
  r.Bool(o, entry, "supported", n.supported);
  for (auto format : formats)
    if (const json* f = r.Object(o, entry, engine::ads::FormatName(format)))
      ReadBehaviour(r, *f, Entry(entry, engine::ads::FormatName(format)), n[format]);
}

void ReadHouseAds(Reader& r, const json& o, engine::ads::HouseAdConfig& h) {
  using engine::ads::AdFormat;
  const std::string entry = "houseAds";
  r.OnlyKnown(o, entry,
              {"seed", "interstitialSeconds", "rewardedSeconds", "autoClose", "creative", "primary", "secondary"});
  r.Range(o, entry, "seed", h.seed, 0, UINT32_MAX);
  r.Range(o, entry, "interstitialSeconds", h.interstitialSeconds, 0, 600);
  r.Range(o, entry, "rewardedSeconds", h.rewardedSeconds, 0, 600);
  r.Bool(o, entry, "autoClose", h.autoClose);
  if (const json* c = r.Object(o, entry, "creative")) {
    const std::string e = Entry(entry, "creative");
    r.OnlyKnown(*c, e, {"headline", "body", "advertiser", "callToAction", "clickAddress"});
    r.String(*c, e, "headline", h.creative.headline);
    r.String(*c, e, "body", h.creative.body);
    r.String(*c, e, "advertiser", h.creative.advertiser);
    r.String(*c, e, "callToAction", h.creative.callToAction);
    r.String(*c, e, "clickAddress", h.creative.clickAddress);
  }
  if (const json* p = r.Object(o, entry, "primary"))
    ReadNetwork(r, *p, Entry(entry, "primary"), h.primary,
                {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Native});
  if (const json* s = r.Object(o, entry, "secondary"))
    ReadNetwork(r, *s, Entry(entry, "secondary"), h.secondary, {AdFormat::Interstitial, AdFormat::Rewarded});
}

void ReadDevice(Reader& r, const json& o, engine::DeviceConfig& d) {
  const std::string entry = "device";
  r.OnlyKnown(
      o, entry,
      {"packageIdentifier", "storeScheme", "internetReachable", "model", "name", "systemDescription", "memoryMB"});
  r.String(o, entry, "packageIdentifier", d.packageIdentifier);
  r.String(o, entry, "storeScheme", d.storeScheme);
  if (auto it = o.find("internetReachable"); it != o.end()) {
    if (it->is_boolean())
      d.internetReachable = it->get<bool>();
    else if (!(it->is_string() && it->get<std::string>() == "auto"))
      r.Problem(entry, "internetReachable", "expected true, false or \"auto\"");
  }
  auto optionalText = [&](std::string_view field, std::optional<std::string>& out) {
    std::string value;
    if (o.contains(field)) {
      r.String(o, entry, field, value);
      if (!value.empty()) out = value;
    }
  };
  optionalText("model", d.model);
  optionalText("name", d.name);
  optionalText("systemDescription", d.systemDescription);
  if (o.contains("memoryMB")) {
    float memory = -1;
    r.Range(o, entry, "memoryMB", memory, 0, 1e9);
    if (memory >= 0) d.memoryMB = memory;
  }
}

} // namespace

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

AdsConfig ParseAdsConfig(const json& document, std::string_view fileName, std::vector<std::string>& problems) {
  AdsConfig config;
  Reader r(fileName, problems);
  if (!document.is_object()) {
    problems.push_back(fmt::format("{}: the document is not an object; using the defaults", fileName));
    return config;
  }
  r.OnlyKnown(document, "(top level)", {"adsManager", "videoButtons", "nativeAd", "houseAds", "device"});
  if (const json* m = r.Object(document, "(top level)", "adsManager")) ReadManager(r, *m, config.manager);
  if (const json* v = r.Object(document, "(top level)", "videoButtons")) ReadVideoButtons(r, *v, config.videoButtons);
  if (const json* n = r.Object(document, "(top level)", "nativeAd")) {
    r.OnlyKnown(*n, "nativeAd", {"idNative"});
    r.String(*n, "nativeAd", "idNative", config.idNative);
  }
  if (const json* h = r.Object(document, "(top level)", "houseAds")) ReadHouseAds(r, *h, config.houseAds);
  if (const json* d = r.Object(document, "(top level)", "device")) ReadDevice(r, *d, config.device);
  return config;
}

std::filesystem::path DefaultAssetsFolder() { return OUTPOST_ASSETS_DIR; }

AdsConfigLoad LoadAdsConfig(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir) {
  AdsConfigLoad load;
  std::error_code ec;
  for (const auto& folder : {dataDir, assetsDir}) {
    const std::filesystem::path file = folder / AdsConfig::FileName;
    if (folder.empty() || !std::filesystem::is_regular_file(file, ec)) continue;
    std::ifstream in(file, std::ios::binary);
    try {
      load.config = ParseAdsConfig(json::parse(in), file.string(), load.problems);
      load.source = file;
      break;
    } catch (const json::exception& e) {
      // The parser's message names the line and column.
      load.problems.push_back(fmt::format("{}: not valid JSON ({}); not used", file.string(), e.what()));
    }
  }
  if (load.source.empty())
    load.problems.push_back(fmt::format(
        "{}: none readable in the data folder or in assets; using the built-in defaults", AdsConfig::FileName));
  for (const auto& problem : load.problems) engine::log::Warn("{}", problem);
  return load;
}
