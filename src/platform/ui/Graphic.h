#pragma once
// Graphic: the base of everything drawn on a canvas (Image, Text). The renderer draws
// color × tint, in layout order; raycast targets take touches.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
  glm::vec4 color{1};        // the widget's own colour
  glm::vec4 tint{1};         // set by a Selectable that targets this graphic
  bool raycastTarget = true; // takes touches

  // The colour drawn.
  glm::vec4 DrawColor() const { return color * tint; }
  // Its object's RectTransform (every graphic needs one), or nullptr.
  RectTransform* rectTransform() const;
};

} // namespace engine
