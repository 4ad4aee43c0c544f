/*
 * Answers questions about the device from the engine's device facts. Nothing is cached here: each
 * call reads the facts again.
 */
#include "services/AdUtility.h"

#include "platform/core/Singletons.h"
#include "platform/device/DeviceSystem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values, so bytes above 127 pass through unsigned char first.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::unique_ptr<AdUtility> single;

} // namespace

AdUtility& AdUtility::instance() {
  if (!single) {
    single = std::make_unique<AdUtility>();
    // The registered callback destroys the instance; a later call to instance() makes a new one
    // and registers again.
    engine::Singletons::Register([] { single.reset(); });
  }
  return *single;
}

bool AdUtility::IsDeveiceSupport() const {
  if (GetDeviceRamSize() <= kMinimumMemoryMB) return false;
  return !GetDeviceName(kBlockedModel);
}

float AdUtility::GetDeviceRamSize() const { return engine::Device().facts().memoryMB; }

bool AdUtility::GetDeviceName(std::string_view deviceName) const {
  // An empty `deviceName` matches every model.
  return Upper(GetDeviceModel()).find(Upper(deviceName)) != std::string::npos;
}

std::string AdUtility::GetDeviceName() const { return engine::Device().facts().name; }

std::string AdUtility::GetDeviceModel() const { return engine::Device().facts().model; }

int AdUtility::GetapiLevel() const {
  const std::string& system = engine::Device().facts().systemDescription;
  const size_t dash = system.find('-');
  if (dash == std::string::npos) return 0;
  // For "API-28 x" the window is "28 ", which gives 28. Leading spaces are dropped because
  // from_chars does not skip them; without digits the level stays 0.
  std::string_view digits = std::string_view(system).substr(dash + 1, 3);
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front()))) digits.remove_prefix(1);
  int level = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), level);
  return level;
}

bool AdUtility::IsValidSDK() const {
  // The compared text is 16 characters long. A shorter description is simply unequal and counts as
  // valid.
  return engine::Device().facts().systemDescription.substr(0, 16) != "Android OS 8.1.0";
}

bool AdUtility::IsInternetAvailable() const { return engine::Device().isInternetReachable(); }
