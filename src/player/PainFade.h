#pragma once
// PainFade: on the full-screen pain image. Flashes the image in a colour and fades it out over the
// fade length (one frame per step), then hides its object.

#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

#include <glm/glm.hpp>

class PainFade : public engine::Component {
public:
  // Shows its object and, once it is active in the scene, starts the fade.
  void CallFadeIn(engine::Ref<engine::Image> painImageComponent, glm::vec4 color, float fadeLength);
  // The fade: alpha falls from the colour's alpha to 0 over `fadeLength`, the image stays clear until
  // three fade lengths have passed, then the object is hidden.
  engine::Sequence FadeIn(engine::Ref<engine::Image> painImageComponent, glm::vec4 color, float fadeLength);
};
