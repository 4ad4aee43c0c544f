#pragma once
// OnScreenLookArea: dragging a finger across it turns the look axes by the movement, scaled
// by `sensitivity` per pixel; resting the finger turns nothing.

#include "platform/input/InputNames.h"
#include "platform/input/OnScreenControl.h"

#include <string>

namespace engine {

class OnScreenLookArea : public OnScreenControl {
public:
  std::string xAxis{input::kLookX};
  std::string yAxis{input::kLookY};
  float sensitivity = 0.05f; // axis units per pixel dragged

protected:
  void OnPointerDown(const glm::vec2& pixel) override { last_ = pixel; }
  void OnPointerMove(const glm::vec2& pixel) override;
  void OnRelease() override {}

private:
  glm::vec2 last_{0};
};

} // namespace engine
