/*
 * Applies a place's atmosphere to the renderer and the sun on activation, and does nothing when
 * either of them is missing.
 */
#include "content/EnvironmentLight.h"

#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"

namespace content {

void EnvironmentLight::OnActivate() {
  engine::Light* sun = object().GetComponent<engine::Light>();
  engine::RenderSystem* render = engine::RenderSystem::Of(engine());
  if (sun && render) engine::ApplyAtmosphere(*render, *sun, atmosphere);
}

} // namespace content
