#pragma once
// How the local house-ad networks behave, per network and format, and what their ads say.

#include "platform/ads/AdTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine::ads {

struct FormatBehaviour {
  float fill = 1;       // chance (0..1) that a load fills
  float latency = 0.5f; // real seconds from a load request to its answer
  int failLoads = 0;    // this many first loads fail whatever the fill
  int failShows = 0;    // this many first shows fail
};

struct NetworkBehaviour {
  bool supported = true; // the secondary network's platform check
  std::array<FormatBehaviour, kAdFormatCount> formats{};
  FormatBehaviour& operator[](AdFormat f) { return formats[static_cast<size_t>(f)]; }
  const FormatBehaviour& operator[](AdFormat f) const { return formats[static_cast<size_t>(f)]; }
};

// What a house ad shows.
struct HouseCreative {
  std::string headline = "Outpost: hold the line";
  std::string body = "New missions every week. Free to play.";
  std::string advertiser = "Outpost Studio";
  std::string callToAction = "Play now";
  std::string clickAddress; // opened by the call to action when set (http, https or store only)
};

struct HouseAdConfig {
  uint32_t seed = 1;             // the fill draws; the same seed gives the same fills
  float interstitialSeconds = 3; // an interstitial's length
  float rewardedSeconds = 5;     // a rewarded video pays once watched this long
  bool autoClose = false;        // full-screen ads close themselves at their end (unattended runs)
  NetworkBehaviour primary, secondary;
  HouseCreative creative;

  NetworkBehaviour& operator[](AdNetworkKind n) { return n == AdNetworkKind::Primary ? primary : secondary; }
  const NetworkBehaviour& operator[](AdNetworkKind n) const {
    return n == AdNetworkKind::Primary ? primary : secondary;
  }
};

} // namespace engine::ads
