#pragma once
// AutoTimerHandler: a count-up or count-down clock shown as "mm:ss" and as a bar, firing
// onTimeComplete once when it runs out.

#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

class AutoTimerHandler : public engine::Component {
public:
  engine::Hooks<> onTimeComplete;
  bool forwardTime = true;
  engine::Ref<engine::Image> TimefillBar;
  engine::Ref<engine::Text> TimeText;
  float maxTime = 0;
  float currentTime = 0;
  int Minutes = 0;
  int Seconds = 0;
  bool isComleted = false;
  std::string timeText;

  void OnFirstFrame() override;
  void OnFrame() override;

private:
  void Show();
  void Complete();
};
