#include "modes/ModeClock.h"

#include <fmt/format.h>

namespace modes {

namespace {
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr int kShownZero = -2; // "00 : 00" is up
} // namespace

bool ModeClock::Step(float& timeLeft, float deltaTime, engine::Text* text, engine::Text* colour) {
  // The shown seconds are taken before the step, so a full clock shows its whole first second.
  const int whole = static_cast<int>(timeLeft);
  timeLeft -= deltaTime;
  if (colour && timeLeft < kRedBelowSeconds) colour->color = kRed;
  const bool up = timeLeft <= 0;
  const int shown = up ? kShownZero : whole;
  if (text && shown != shownSeconds_)
    text->text = up ? "00 : 00" : fmt::format("{:02} : {:02}", whole / 60, whole % 60);
  shownSeconds_ = shown;
  return up;
}

} // namespace modes
