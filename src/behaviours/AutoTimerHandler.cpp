/*
 * Moves currentTime by the frame time until it passes its end, and from the next frame on calls
 * Complete instead. Show derives the text and the bar from that one value.
 */
#include "behaviours/AutoTimerHandler.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

void AutoTimerHandler::OnFirstFrame() { currentTime = forwardTime ? 0.f : maxTime; }

void AutoTimerHandler::OnFrame() {
  const float dt = engine().time().deltaTime;
  if (forwardTime && currentTime <= maxTime) {
    currentTime += dt;
    Show();
  } else if (!forwardTime && currentTime > 0) {
    currentTime -= dt;
    Show();
  } else {
    Complete();
  }
}

void AutoTimerHandler::Show() {
  const float shown = std::max(0.f, currentTime); // the last step down must not read "-1:-1"
  Minutes = static_cast<int>(std::floor(shown / 60));
  // 75.5 seconds give 1 minute and 15 seconds, shown as "01:15".
  Seconds = static_cast<int>(std::floor(std::fmod(shown, 60.f)));
  if (engine::Image* bar = TimefillBar.Get()) bar->fillAmount = maxTime > 0 ? currentTime / maxTime : 0.f;
  timeText = fmt::format("{:02}:{:02}", Minutes, Seconds);
  if (engine::Text* text = TimeText.Get()) text->text = timeText;
}

void AutoTimerHandler::Complete() {
  if (engine::Text* text = TimeText.Get()) text->text = "00:00";
  // Complete is reached every frame after the end, so this flag keeps the hook to a single call.
  if (isComleted) return;
  isComleted = true;
  onTimeComplete.Fire();
}
