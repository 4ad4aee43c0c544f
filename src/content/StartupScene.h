#pragma once
// The start-up scene. Until the consent screen and the menus exist it holds the placeholder
// that greets the player and marks the first run.

#include "platform/core/Scene.h"

namespace content {

void BuildStartupScene(engine::SceneBuild& build);

} // namespace content
