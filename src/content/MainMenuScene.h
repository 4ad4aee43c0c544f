#pragma once
// The main menu scene. Until the menu panels exist it holds the sound manager and a title.

#include "platform/core/Scene.h"

namespace content {

void BuildMainMenuScene(engine::SceneBuild& build);

} // namespace content
