#include "behaviours/SkyBoxGeneric.h"

#include "platform/core/Engine.h"

void SkyBoxGeneric::OnFrame() {
  if (!useSkyRotation) return;
  rotaionValue += engine().time().deltaTime;
  if (rotaionValue >= 360) rotaionValue = useSkyRestart ? 0.f : -360.f;
  onRotation.Fire(rotaionValue);
}
