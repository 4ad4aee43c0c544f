/*
 * Keeps each slot's loaded flag in step with its network's load events and can show every event as
 * a toast. The handlers set the flag before building the text, so the message reports the new
 * state.
 */
#include "services/AdSlots.h"

#include "services/ToastHelper.h"

#include <fmt/format.h>

namespace {
// The switch stops only the toast: callers have already formatted the text by then.
void Diagnose(bool on, const std::string& text) {
  if (on) ToastHelper::ShowToast(text, false);
}
std::string_view Flag(bool b) { return b ? "True" : "False"; }
} // namespace

std::string_view AdsPriceTypeName(AdsPriceType type) {
  switch (type) {
  case AdsPriceType::None:
    return "None";
  case AdsPriceType::High:
    return "High";
  case AdsPriceType::Medium:
    return "Medium";
  case AdsPriceType::AllPrices:
    return "AllPrices";
  }
  // Reached only by a value outside the enum, such as a cast integer, which then reads as None.
  return "None";
}

void BannerCallBacksHandler::HandleOnAdLoaded() {
  isBannerLoaded = true;
  Diagnose(useToastTestMode, fmt::format("Banner Loaded as CallBack :{}", Flag(isBannerLoaded)));
}

// A failure clears the flag even if an earlier load had set it, so the slot no longer counts as
// loaded.
void BannerCallBacksHandler::HandleOnAdFailedToLoad(const engine::ads::AdError& error) {
  isBannerLoaded = false;
  Diagnose(useToastTestMode, fmt::format("Banner failed to load: {}", error.message));
}

void InterstialCallBacksHandler::HandleOnInterstitialLoaded() {
  isInterstitialLoaded = true;
  Diagnose(useToastTestMode, fmt::format("Interstitial Loaded as CallBack :{}", Flag(isInterstitialLoaded)));
}

void InterstialCallBacksHandler::HandleOnInterstitialFailedToLoad(const engine::ads::AdError& error) {
  isInterstitialLoaded = false;
  Diagnose(useToastTestMode, fmt::format("Interstitial failed to load: {}", error.message));
}

void RewardedCallBacksHandler::HandleRewardBasedVideoLoaded() {
  isRewardedAdLoaded = true;
  Diagnose(useToastTestMode, fmt::format("Rewarded Loaded as CallBack :{}", Flag(isRewardedAdLoaded)));
}

void RewardedCallBacksHandler::HandleRewardBasedVideoFailedToLoad(const engine::ads::AdError& error) {
  isRewardedAdLoaded = false;
  Diagnose(useToastTestMode, fmt::format("Rewarded failed to load: {}", error.message));
}
