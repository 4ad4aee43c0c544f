#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "services/AdsConfig.h"

#include <string_view>

// The input is ads.json as the data folder may hold it: read over the defaults.
int FuzzAdsConfig(const uint8_t* data, size_t size) {
  FuzzQuiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const AdsConfig config = ParseAdsConfig(engine::data::Document::Parse(text, "ads.json"), problems);
  CheckNamed(problems, "ads.json");
  return 0;
}
