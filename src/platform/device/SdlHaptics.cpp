// The vibration motor through SDL's haptic subsystem, opened the first time it is used.

#include "platform/device/Vibration.h"

#include "platform/core/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

namespace {

constexpr float kRumbleStrength = 0.8f;

class SdlHaptics : public Haptics {
public:
  ~SdlHaptics() override {
    if (device_) SDL_HapticClose(device_);
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }

  void Start(int64_t milliseconds) override {
    if (!Open()) return;
    // Clamped before the narrowing cast: a negative time becomes 0, and one too long for 32 bits
    // becomes the largest value instead of wrapping round to a short one.
    const auto ms = static_cast<Uint32>(std::clamp<int64_t>(milliseconds, 0, SDL_MAX_UINT32));
    SDL_HapticRumblePlay(device_, kRumbleStrength, ms);
  }

  void Stop() override {
    // Does not open the device: if it was never opened, nothing can be running.
    if (device_) SDL_HapticRumbleStop(device_);
  }

private:
  bool Open() {
    // One attempt only, so a host without a motor is not probed and logged again at each Start.
    if (tried_) return device_ != nullptr;
    tried_ = true;
    subsystemUp_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    if (!subsystemUp_ || SDL_NumHaptics() < 1) {
      log::Debug("device: no vibration motor on this host");
      return false;
    }
    device_ = SDL_HapticOpen(0);
    if (device_ && (SDL_HapticRumbleSupported(device_) != SDL_TRUE || SDL_HapticRumbleInit(device_) != 0)) {
      // A device that cannot rumble is closed at once, so a non-null device_ means ready to play.
      SDL_HapticClose(device_);
      device_ = nullptr;
    }
    if (!device_) log::Debug("device: the haptic device cannot rumble");
    return device_ != nullptr;
  }

  SDL_Haptic* device_ = nullptr;
  bool tried_ = false;
  bool subsystemUp_ = false;
};

} // namespace

std::unique_ptr<Haptics> MakeSdlHaptics() { return std::make_unique<SdlHaptics>(); }

} // namespace engine
