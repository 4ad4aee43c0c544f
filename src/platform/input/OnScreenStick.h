#pragma once
// OnScreenStick: a thumb stick. The knob's offset from the area's centre, over half the area's
// smaller side, is written to two axes (the movement axes by default), at most 1 long.

#include "platform/input/InputNames.h"
#include "platform/input/OnScreenControl.h"

#include <string>

namespace engine {

class OnScreenStick : public OnScreenControl {
public:
  std::string xAxis{input::kMoveX};
  std::string yAxis{input::kMoveY};

  glm::vec2 value() const { return value_; }
  void OnLateFrame() override; // draws the base and the knob

protected:
  void OnPointerDown(const glm::vec2& pixel) override { OnPointerMove(pixel); }
  void OnPointerMove(const glm::vec2& pixel) override;
  void OnRelease() override;

private:
  void Write();
  glm::vec2 value_{0};
};

} // namespace engine
