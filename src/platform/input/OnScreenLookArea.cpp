/*
 * Turns each pointer move into axis deltas: at sensitivity 0.05, a move of 10 pixels adds 0.5.
 */
#include "platform/input/OnScreenLookArea.h"

#include "platform/input/TouchInputRig.h"

namespace engine {

void OnScreenLookArea::OnPointerMove(const glm::vec2& pixel) {
  const glm::vec2 moved = (pixel - last_) * sensitivity;
  last_ = pixel;
  if (TouchInputRig* r = rig()) {
    r->AddAxisDelta(xAxis, moved.x);
    r->AddAxisDelta(yAxis, moved.y);
  }
}

} // namespace engine
