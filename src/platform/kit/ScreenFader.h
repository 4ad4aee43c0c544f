#pragma once
// ScreenFader: fades a full-screen image from a colour to clear, then hides its object. Real
// time, so a level that starts frozen (the first tutorial) is not left dark.

#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

#include <glm/glm.hpp>

namespace engine {

class ScreenFader : public Component {
public:
  // Fades `fadeImage` in `color` over `fadeLength` real seconds: from opaque to clear when
  // `fadeIn`, from clear to opaque otherwise; a fade in hides `levelLoadFadeObj` at the end.
  void FadeAndLoadLevel(Ref<SceneObject> levelLoadFadeObj, Ref<Image> fadeImage, glm::vec4 color, float fadeLength,
                        bool fadeIn);

private:
  Sequence Fade(Ref<SceneObject> fadeObj, Ref<Image> image, glm::vec4 color, float length, bool fadeIn);
};

} // namespace engine
