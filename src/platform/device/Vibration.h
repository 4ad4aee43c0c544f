#pragma once
// Vibration: a motor that runs for a while, and the on/off pattern player that drives it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// The vibration motor.
class Haptics {
public:
  virtual ~Haptics() = default;
  // Runs the motor for `milliseconds` (replacing what runs now).
  virtual void Start(int64_t milliseconds) = 0;
  // Stops the motor.
  virtual void Stop() = 0;
};

// The first SDL haptic device; it does nothing where the host has none.
std::unique_ptr<Haptics> MakeSdlHaptics();

// Plays an on/off pattern in milliseconds, as phones take it: entry 0 waits, entry 1 runs the
// motor, entry 2 waits, and so on; after the last entry it starts again at `repeat`, or ends when
// `repeat` is -1 (or out of range).
class VibrationPattern {
public:
  // Replaces what plays now.
  void Play(std::span<const int64_t> pattern, int repeat);
  void Stop();
  // Moves on by `seconds`, starting the motor at each on-entry that begins.
  void Advance(double seconds, Haptics& motor);
  bool playing() const { return playing_; }

private:
  void Enter(size_t index, Haptics& motor);
  bool NextIndex();

  std::vector<int64_t> pattern_;
  int repeat_ = -1;
  size_t index_ = 0;
  double left_ = 0; // milliseconds left in the current entry
  bool playing_ = false;
  bool entered_ = false;
};

} // namespace engine
