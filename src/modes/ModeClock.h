#pragma once
// The clock the two modes share (the bomb countdown, the match timer of the controller and of the
// level controller): one frame takes the whole seconds left, counts the scaled frame time off,
// turns the text red under 30 seconds and shows "mm : ss", or "00 : 00" once time is up.

#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace modes {

inline constexpr float kRedBelowSeconds = 30;

class ModeClock {
public:
  // One frame: `timeLeft` loses `deltaTime`. `text` gets the time, `colour` turns red under 30 s
  // (both may be empty). Returns true when time is up (at or below zero).
  bool Step(float& timeLeft, float deltaTime, engine::Text* text, engine::Text* colour);

private:
  int shownSeconds_ = -1; // what the text shows, so it is formatted once a second
};

} // namespace modes
