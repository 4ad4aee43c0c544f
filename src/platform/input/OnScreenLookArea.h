#pragma once
// OnScreenLookArea: dragging a finger across it turns the view by the movement, scaled by
// `sensitivity` per pixel; resting the finger turns nothing. Finger motion is a delta, like the
// mouse's, so it goes to the raw look axes ("Mouse X"/"Mouse Y"), which are added as they are: a
// drag turns the same however many frames it spans. (The stick's look axes take a level through a
// dead zone, a squared response and the frame time, which would drop slow drags and turn a drag
// less on a phone that draws fewer frames.)

#include "platform/input/InputNames.h"
#include "platform/input/OnScreenControl.h"

#include <string>

namespace engine {

class OnScreenLookArea : public OnScreenControl {
public:
  std::string xAxis{input::kMouseX};
  std::string yAxis{input::kMouseY};
  float sensitivity = 0.05f; // axis units per pixel dragged

protected:
  void OnPointerDown(const glm::vec2& pixel) override { last_ = pixel; }
  void OnPointerMove(const glm::vec2& pixel) override;
  void OnRelease() override {}

private:
  glm::vec2 last_{0};
};

} // namespace engine
