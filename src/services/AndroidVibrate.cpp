/*
 * Forwards every vibration request to the engine's device system and keeps no state; a call
 * without a length uses 400 milliseconds.
 */
#include "services/AndroidVibrate.h"

#include "platform/device/DeviceSystem.h"

void AndroidVibrate::Vibrate() { Vibrate(kDefaultMilliseconds); }

void AndroidVibrate::Vibrate(int64_t milliseconds) { engine::Device().Vibrate(milliseconds); }

void AndroidVibrate::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  engine::Device().Vibrate(pattern, repeat);
}

void AndroidVibrate::Cancel() { engine::Device().CancelVibration(); }
