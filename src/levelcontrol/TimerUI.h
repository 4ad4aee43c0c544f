#pragma once
// TimerUI: the countdown of a bomb-defuse level under the level controller, from the level's
// time target down to "00 : 00", red in its last 30 seconds; at zero the level is lost, once.
// Pausing does not hold it (a frozen time scale does); it stops once the level's result is decided.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class TimerUI : public engine::Component {
public:
  static constexpr float kRedBelow = 30;

  static engine::Ref<TimerUI> instance; // the first one created

  float myTime = 0; // seconds left
  engine::Ref<engine::Text> timertxt;
  bool addd = false; // the time-out has been handled

  void OnCreate() override;
  void OnDestroy() override;
  void OnFirstFrame() override;
  void OnFrame() override;
};
