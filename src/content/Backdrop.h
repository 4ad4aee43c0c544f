#pragma once
// The outpost seen behind the menus: a camera, the sun, the ground and a few crates and walls.

#include "platform/core/Scene.h"

namespace content {

void BuildBackdrop(engine::Scene& scene);

} // namespace content
