#pragma once
// The outpost seen behind the menus: the desert camp, built from its place data, with the menu
// camera standing at the place's first viewpoint. Bad place data refuses the scene.

#include "platform/core/Scene.h"

namespace content {

// False when the place's data is bad: the scene is then refused with its problems.
bool BuildBackdrop(engine::SceneBuild& build);

} // namespace content
