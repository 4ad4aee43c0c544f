#pragma once
// The ads configuration file, ads.json: the ad manager's moments, ids and slot lists, the
// rewarded-video buttons, the native ad unit, the house-ad provider and the device services.
// The data folder's copy wins over the default in assets/. A bad field is reported with the file
// and the field and its default is used; a file that cannot be read is reported as a whole.

#include "platform/ads/HouseAdConfig.h"
#include "platform/data/Document.h"
#include "platform/device/DeviceSystem.h"
#include "services/AdSlots.h"
#include "services/WatchVideoHelper.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct AdsConfig {
  static constexpr std::string_view FileName{"ads.json"};

  // The built-in defaults: one house slot per primary format and the secondary placements, so
  // the game still shows house ads when no file can be read.
  AdsConfig();

  AdsManagerSettings manager;
  WatchVideoSettings videoButtons;
  std::string idNative = "house-native";
  engine::ads::HouseAdConfig houseAds;
  engine::DeviceConfig device;
};

struct AdsConfigLoad {
  AdsConfig config;
  std::filesystem::path source;      // the file read (empty: built-in defaults)
  std::vector<std::string> problems; // one line each: "file: entry: field: problem"
};

// Reads dataDir/ads.json if it is there and readable, else assetsDir/ads.json (the assets folder,
// engine::Assets()), else keeps the built-in defaults; logs every problem.
AdsConfigLoad LoadAdsConfig(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir);
// Reads a document over the defaults, adding its problems (named after the document) to `problems`.
AdsConfig ParseAdsConfig(engine::data::Document document, std::vector<std::string>& problems);
