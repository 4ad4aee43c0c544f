#pragma once
// AutoCountDownTime: counts counterTime seconds down from each activation, showing whole seconds
// with at least two digits.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class AutoCountDownTime : public engine::Component {
public:
  float counterTime = 5;
  engine::Ref<engine::Text> countDownTxt; // its own text when none is set
  float currentTime = 0;

  void OnActivate() override;
  void OnFrame() override;
};
