/*
 * Times a pooled mark from InitializeDecal: with markDuration 10, a mark started at 100 begins to
 * fade at 110, is clear by about 111 and has its container put away after 120.
 */
#include "platform/kit/FadeOutDecals.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include <algorithm>

namespace engine {

void FadeOutDecals::OnCreate() {
  RendererComponent = object().GetComponent<MeshRenderer>();
  parentObj = object().parent() ? object().parent() : &object();
  poolTransform = parentObj->transform.parent();
  // The mark's own material, made once, so fading one mark leaves the others alone.
  if (RendererComponent) tempColor = RendererComponent->material().color;
}

void FadeOutDecals::InitializeDecal() {
  startTime = engine().time().time + markDuration;
  if (!RendererComponent) return;
  // Read back from the material, not from the cached colour, because the caller may just have
  // tinted the mark for a new surface; the fade then writes this colour each frame.
  tempColor = RendererComponent->material().color;
  tempColor.a = 1;
  RendererComponent->material().color = tempColor;
}

void FadeOutDecals::OnLateFrame() {
  const double now = engine().time().time;
  if (now <= startTime) return;
  tempColor.a = std::clamp(tempColor.a - engine().time().deltaTime, 0.f, 1.f);
  if (RendererComponent) RendererComponent->material().color = tempColor;
  if (now > startTime + markDuration) {
    if (poolTransform && parentObj->transform.parent() != poolTransform) parentObj->transform.SetParent(poolTransform);
    parentObj->SetActive(false);
  }
}

} // namespace engine
