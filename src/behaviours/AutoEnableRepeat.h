#pragma once
// AutoEnableRepeat: blinks an image after a start delay, a number of times or for good, with an
// optional alert sound at the start or at the end.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class AutoEnableRepeat : public engine::Component {
public:
  float startDelay = 2;
  float repeatDelay = 2;  // on
  float offDelay = 0.02f; // off
  bool useMaxRepeat = false;
  int maxRepeat = 2;                       // flashes maxRepeat + 1 times, then stays on
  engine::Ref<engine::Image> enableObject; // its own image when none is set
  bool playSound = true;
  bool playOnEnd = false;
  int counter = 0;

  void OnActivate() override;

private:
  engine::Sequence Blink();
  void Show(bool on);
};
