/*
 * Adds up frame time while starttime is set and shows it as text. The first component created
 * holds the shared instance until it is destroyed.
 */
#include "levelflow/CalculateTime.h"

#include "platform/core/Engine.h"
#include "platform/core/Singletons.h"

#include <fmt/format.h>

engine::Ref<CalculateTime> CalculateTime::instance;

void CalculateTime::OnCreate() {
  if (!instance) {
    instance = this;
    engine::Singletons::Register([] { instance.Reset(); });
  }
  starttime = true;
}

void CalculateTime::OnDestroy() {
  // A second counter going away must not clear the instance that the first one holds.
  if (instance == this) instance.Reset();
}

std::string CalculateTime::Format(float seconds) {
  // 3725.8 becomes 3725, giving "62 : 05": minutes run on past 59 because there is no hours part.
  const int s = static_cast<int>(seconds); // truncated toward zero
  return fmt::format("{:02} : {:02}", s / 60, s % 60);
}

void CalculateTime::OnFrame() {
  if (!starttime) return;
  // The shown text changes once a second: format it only then.
  const int second = static_cast<int>(myTime);
  // The check for empty text also fills a label that was attached or cleared within the second
  // already shown.
  if (timertxt && (second != shownSecond_ || timertxt->text.empty())) timertxt->text = Format(myTime);
  shownSecond_ = second;
  myTime += engine().time().deltaTime;
}
