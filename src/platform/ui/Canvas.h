#pragma once
// Canvas: the root of a widget tree; it covers the whole screen. Canvases with a higher
// sortOrder draw over (and take touches before) lower ones.

#include "platform/core/Component.h"

namespace engine {

class Canvas : public Component {
public:
  int sortOrder = 0;

  void OnActivate() override;
  void OnDeactivate() override;
};

// RectMask: clips the widgets below it to its rectangle (a scroll view's viewport).
class RectMask : public Component {};

} // namespace engine
