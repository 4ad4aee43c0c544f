/*
 * Animates an image's alpha in a sequence named "Fade", replacing a fade still running under that
 * name.
 */
#include "platform/kit/ScreenFader.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace engine {

void ScreenFader::FadeAndLoadLevel(Ref<SceneObject> levelLoadFadeObj, Ref<Image> fadeImage, glm::vec4 color,
                                   float fadeLength, bool fadeIn) {
  StopSequence("Fade");
  StartSequence("Fade", Fade(levelLoadFadeObj, fadeImage, color, fadeLength, fadeIn));
}

Sequence ScreenFader::Fade(Ref<SceneObject> fadeObj, Ref<Image> image, glm::vec4 color, float length, bool fadeIn) {
  const double start = engine().time().realtimeSinceStartup;
  for (;;) {
    // A length of zero or less finishes at once, without dividing by it.
    const float t = length > 0 ? static_cast<float>(engine().time().realtimeSinceStartup - start) / length : 1.f;
    const float k = std::clamp(t, 0.f, 1.f);
    if (image) image->color = {color.r, color.g, color.b, fadeIn ? 1.f - k : k};
    // Checked after the colour is written, so the final alpha is exactly 0 or 1.
    if (k >= 1.f) break;
    co_await NextFrame();
  }
  if (fadeIn && fadeObj) fadeObj->SetActive(false);
}

} // namespace engine
