#pragma once
// The main menu scene (build 1): the camp behind the menu controller and its panels (episodes,
// levels, the gun shop, the daily reward, settings, rate-us, exit) and two loading screens.

#include "platform/core/Scene.h"

namespace content {

void BuildMainMenuScene(engine::SceneBuild& build);

} // namespace content
