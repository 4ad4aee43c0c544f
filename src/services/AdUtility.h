#pragma once
// AdUtility: the device questions the ad subsystem asks (memory, model, system, connectivity).

#include <string>
#include <string_view>

class AdUtility {
public:
  // Devices at or below this much memory do not run the primary ad network.
  static constexpr float kMinimumMemoryMB = 2048;
  static constexpr std::string_view kBlockedModel = "vivo Y51";

  // The single instance, created on first use.
  static AdUtility& instance();

  // False at 2048 MB of memory or less, or on a blocked model; true otherwise.
  bool IsDeveiceSupport() const;
  // The system memory in MB.
  float GetDeviceRamSize() const;
  // Whether the device model, in upper case, contains `deviceName` in upper case.
  bool GetDeviceName(std::string_view deviceName) const;
  // The device's user-visible name.
  std::string GetDeviceName() const;
  std::string GetDeviceModel() const;
  // The integer in the three characters after the first "-" of the system description (0 when
  // there is none).
  int GetapiLevel() const;
  // False when the system description begins with "Android OS 8.1.0".
  bool IsValidSDK() const;
  // Whether the device reports any internet reachability.
  bool IsInternetAvailable() const;
};
