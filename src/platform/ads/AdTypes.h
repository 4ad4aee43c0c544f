#pragma once
// Words shared by both ad networks and their callers.

#include <string>
#include <string_view>

namespace engine::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, Native };
constexpr int kAdFormatCount = 4;
enum class AdNetworkKind { Primary, Secondary };

// Why a load or a show did not happen.
struct AdError {
  int code = 0;
  std::string message;
};
constexpr int kErrorInternal = 0;
constexpr int kErrorInvalidRequest = 1;
constexpr int kErrorNetwork = 2;
constexpr int kErrorNoFill = 3;
constexpr int kErrorNotReady = 4;
constexpr int kErrorNotInitialized = 5;

// An ad request; ours carry no options.
struct AdRequest {};

struct AdSize {
  int width = 320, height = 50;
};
constexpr AdSize kStandardBanner{320, 50};

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// How a shown secondary ad ended.
enum class ShowCompletion { Skipped, Completed, Unknown };

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

std::string_view FormatName(AdFormat format);
std::string_view NetworkName(AdNetworkKind network);

} // namespace engine::ads
