#pragma once
// The phone's services as an engine system: toasts (the log and an on-screen toast), vibration
// (the log and the host's haptics), opening an address with the host's opener, the package
// identifier, internet reachability and the device facts.
//
//   engine::Device().ShowToast("Saved", false);
//   engine::Device().OpenAddress(engine::Device().storePageAddress());

#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/device/HostDevice.h"
#include "platform/device/ReachabilityWatch.h"
#include "platform/device/Vibration.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;
class Text;

struct DeviceConfig {
  std::string packageIdentifier = "com.outpost.fps";
  std::string storeScheme = "market";      // the store's own addresses: "market://details?id=..."
  std::optional<bool> internetReachable{}; // unset: whether the host has an interface up
  // Replace what the host reports, to try the device rules on a desktop.
  std::optional<std::string> model{};
  std::optional<std::string> name{};
  std::optional<std::string> systemDescription{};
  std::optional<float> memoryMB{};
};

class DeviceSystem : public System {
public:
  // Hands one address, as one argument, to whatever opens it; true when it was taken.
  using Opener = std::function<bool(const std::string& address)>;

  static constexpr float kShortToastSeconds = 2.0f;
  static constexpr float kLongToastSeconds = 3.5f;
  static constexpr double kReachabilityRefreshSeconds = 2.0;

  explicit DeviceSystem(DeviceConfig config = {});
  ~DeviceSystem() override;

  // Toasts: logged, then shown on screen one after another (short 2 s, long 3.5 s of real time).
  void ShowToast(std::string_view message, bool isLong);
  // The toast on screen now, or nullptr.
  const std::string* currentToast() const;

  // Vibration: logged, and played on the host's motor where it has one.
  void Vibrate(int64_t milliseconds);
  void Vibrate(std::span<const int64_t> pattern, int repeat);
  void CancelVibration();
  bool isVibrating() const { return pattern_.playing(); }
  void SetHaptics(std::unique_ptr<Haptics> motor) { motor_ = std::move(motor); }

  // Opens an http, https or store address with the opener (SDL_OpenURL by default, which starts
  // the host's opener with the address as one argument and no shell). Anything else is refused
  // with one log line. Pass addresses from configuration only.
  bool OpenAddress(std::string_view address);
  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  const std::string& packageIdentifier() const { return config_.packageIdentifier; }
  // The store's page of this game: "<scheme>://details?id=<package>".
  std::string storePageAddress() const;

  // The setting when there is one, else the host's interfaces (looked at every 2 s, off the frame where the build has
  // threads).
  bool isInternetReachable() const;
  void SetInternetReachable(std::optional<bool> reachable);

  const DeviceFacts& facts() const { return facts_; }

  void Input(Engine& engine) override;

private:
  struct Toast {
    std::string message;
    float seconds;
  };
  void AdvanceToasts(Engine& engine, float seconds);
  void ShowToastView(Engine& engine, const std::string* message);

  DeviceConfig config_;
  DeviceFacts facts_;
  std::deque<Toast> toasts_; // the front one is on screen
  VibrationPattern pattern_;
  std::unique_ptr<Haptics> motor_;
  Opener opener_;
  ReachabilityWatch hostReachability_{kReachabilityRefreshSeconds};
  Ref<SceneObject> toastView_;
  Ref<Text> toastText_;
  bool toastShown_ = false; // the front toast is on screen
};

// The running engine's device services (installed by InstallSystems; none is a set-up fault:
// logged, then abort).
DeviceSystem& Device();

} // namespace engine
