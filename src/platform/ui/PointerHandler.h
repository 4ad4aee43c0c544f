#pragma once
// Pointer events: a component that derives from PointerHandler and says which kinds it takes
// receives the events of touches that start on its object or on a child without a handler.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0};      // UI space
  glm::vec2 delta{0};         // movement since the previous event of this pointer
  glm::vec2 pressPosition{0}; // where the touch went down
};

enum PointerKinds : int {
  kPointerPress = 1, // down, up, click
  kPointerDrag = 2,  // begin drag, drag, end drag
};

class PointerHandler : public Component {
public:
  // Which kinds of events this handler takes (PointerKinds bits).
  virtual int pointerKindsHandled() const = 0;

  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

} // namespace engine
