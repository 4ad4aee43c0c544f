/*
 * Reloads the remaining time on activation, then subtracts the frame time every frame.
 */
#include "behaviours/AutoCountDownTime.h"

#include "platform/core/Engine.h"

#include <cmath>
#include <fmt/format.h>

void AutoCountDownTime::OnActivate() {
  if (!countDownTxt) countDownTxt = object().GetComponent<engine::Text>();
  currentTime = counterTime;
}

void AutoCountDownTime::OnFrame() {
  currentTime -= engine().time().deltaTime;
  // Rounds to the nearest second: 4.6 shows "05", 0.4 shows "00".
  if (engine::Text* text = countDownTxt.Get())
    text->text = fmt::format("{:02}", static_cast<int>(std::lround(currentTime)));
}
