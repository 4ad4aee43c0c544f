/*
 * Runs the pain flash as one named sequence that recolours the image frame by frame.
 */
#include "player/PainFade.h"

#include "platform/core/Engine.h"

#include <algorithm>

void PainFade::CallFadeIn(engine::Ref<engine::Image> painImageComponent, glm::vec4 color, float fadeLength) {
  object().SetActive(true);
  if (!object().activeInHierarchy()) return;
  // Otherwise an older fade would keep writing the colour and hide the object midway through the
  // new one.
  StopSequence("FadeIn");
  StartSequence("FadeIn", FadeIn(painImageComponent, color, fadeLength));
}

engine::Sequence PainFade::FadeIn(engine::Ref<engine::Image> painImageComponent, glm::vec4 color, float fadeLength) {
  if (painImageComponent) painImageComponent->color = {color.r, color.g, color.b, 0};
  const float a = std::clamp(color.a, 0.f, 1.f);
  for (float t = 0; t < 3 * fadeLength;) {
    // The clock runs 1.15 times fast: a `fadeLength` of 2 is clear after about 1.74 seconds and
    // hidden after about 5.2.
    t += engine().time().deltaTime * 1.15f;
    const float alpha = fadeLength > 0 ? a * std::clamp(1 - t / fadeLength, 0.f, 1.f) : 0.f;
    if (painImageComponent) painImageComponent->color = {color.r, color.g, color.b, alpha};
    co_await engine::NextFrame();
  }
  // Reached at once when `fadeLength` is 0, as the loop never runs.
  object().SetActive(false);
}
