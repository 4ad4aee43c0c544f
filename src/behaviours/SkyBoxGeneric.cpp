/*
 * Advances an angle with frame time and passes it on while useSkyRotation is set.
 */
#include "behaviours/SkyBoxGeneric.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sky.h"

void SkyBoxGeneric::OnFrame() {
  if (!useSkyRotation) return;
  rotaionValue += engine().time().deltaTime;
  // Restarting at -360 makes the next lap 720 long instead of 360.
  if (rotaionValue >= 360) rotaionValue = useSkyRestart ? 0.f : -360.f;
  if (auto* render = engine::RenderSystem::Of(engine()); render && render->settings().skybox)
    render->settings().skybox->SetFloat(engine::kSkyRotation, rotaionValue);
  // Listeners are told even when there is no sky material.
  onRotation.Fire(rotaionValue);
}
