#pragma once
// CalculateTime: the level's elapsed-time counter, shown as "mm : ss".

#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

#include <string>

class CalculateTime : public engine::Component {
public:
  static engine::Ref<CalculateTime> instance; // the first one created

  float myTime = 0;
  engine::Ref<engine::Text> timertxt;
  bool starttime = false; // counting; others clear it to stop the counter

  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;

  // Whole minutes and seconds of `seconds`, each with a leading "0" below 10: "02 : 05".
  static std::string Format(float seconds);

private:
  int shownSecond_ = -1;
};
