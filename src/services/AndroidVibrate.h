#pragma once
// AndroidVibrate: the vibration motor.

#include <cstdint>
#include <vector>

class AndroidVibrate {
public:
  // The length of a vibration asked for without one.
  static constexpr int64_t kDefaultMilliseconds = 400;

  // Vibrates for a while.
  static void Vibrate();
  static void Vibrate(int64_t milliseconds);
  // Plays an on/off pattern in milliseconds (off first), repeating from `repeat` (-1: once).
  static void Vibrate(const std::vector<int64_t>& pattern, int repeat);
  // Stops the motor.
  static void Cancel();
  // Both answer true without asking the platform.
  static bool HasVibrator() { return true; }
  static bool isAndroid() { return true; }
};
