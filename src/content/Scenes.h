#pragma once
// The game's scenes, registered in build order: "Startup" (0), then the menus and the levels.

#include "content/GamePlayScene.h"

namespace engine {
class Engine;
}

namespace content {

void RegisterScenes(engine::Engine& engine, GamePlaySetup gamePlay = {});

} // namespace content
