#pragma once
// The start-up scene (build 0): the logo over the camp and, on a first run, the privacy and
// terms dialog; 2 seconds after a choice it loads the main menu. The ad manager is placed here so
// it lives through every later scene.

#include "platform/core/Scene.h"

namespace content {

void BuildStartupScene(engine::SceneBuild& build);

} // namespace content
