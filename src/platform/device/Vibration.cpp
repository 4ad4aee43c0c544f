/*
 * Steps through a pattern of waits and motor runs as time is fed in.
 */
#include "platform/device/Vibration.h"

#include <algorithm>

namespace engine {

void VibrationPattern::Play(std::span<const int64_t> pattern, int repeat) {
  pattern_.assign(pattern.begin(), pattern.end());
  for (auto& ms : pattern_) ms = std::max<int64_t>(ms, 0);
  // With three entries, repeat 2 is kept while 3 or -5 becomes -1, which ends the pattern after
  // one pass.
  repeat_ = repeat >= 0 && static_cast<size_t>(repeat) < pattern_.size() ? repeat : -1;
  index_ = 0;
  left_ = 0;
  entered_ = false;
  playing_ = !pattern_.empty();
}

void VibrationPattern::Stop() { playing_ = false; }

void VibrationPattern::Enter(size_t index, Haptics& motor) {
  index_ = index;
  left_ = static_cast<double>(pattern_[index]);
  entered_ = true;
  // Odd entries are the on-times; a zero one is passed over without touching the motor.
  if (index % 2 == 1 && pattern_[index] > 0) motor.Start(pattern_[index]);
}

bool VibrationPattern::NextIndex() {
  if (index_ + 1 < pattern_.size()) {
    ++index_;
    return true;
  }
  if (repeat_ < 0) return false;
  index_ = static_cast<size_t>(repeat_);
  return true;
}

void VibrationPattern::Advance(double seconds, Haptics& motor) {
  if (!playing_) return;
  if (!entered_) Enter(0, motor);
  double budget = seconds * 1000.0;
  // A repeating cycle of zero length would spin forever; one pass over the pattern is enough.
  size_t emptySteps = 0;
  // One long frame may cross several entries: 120 ms into {100, 50} uses up the wait, starts the
  // motor for 50 and leaves 30 to go.
  while (budget >= left_) {
    budget -= left_;
    if (!NextIndex()) {
      playing_ = false;
      return;
    }
    Enter(index_, motor);
    emptySteps = left_ > 0 ? 0 : emptySteps + 1;
    if (emptySteps > pattern_.size()) {
      playing_ = false;
      return;
    }
  }
  left_ -= budget;
}

} // namespace engine
