#pragma once
// PlayButtonPressSound: gives the button on its object a click (or pop-up) sound, registered
// once for the component's lifetime so every press plays exactly one sound.

#include "platform/core/Component.h"

class PlayButtonPressSound : public engine::Component {
public:
  bool buttonSound = true; // true: the click sound; false: the pop-up sound

  void OnCreate() override;
};
