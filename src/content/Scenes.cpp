#include "content/Scenes.h"

#include "content/GamePlayScene.h"
#include "content/MainMenuAltScene.h"
#include "content/MainMenuScene.h"
#include "content/StartupScene.h"
#include "platform/core/Engine.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
  engine.scenes().Register("Startup", BuildStartupScene);   // build index 0
  engine.scenes().Register("MainMenu", BuildMainMenuScene); // 1
  engine.scenes().Register("GamePlay", BuildGamePlayScene); // 2
  // 3: the alternate menu, picked in the settings.
  engine.scenes().Register("MainMenuAlt", BuildMainMenuAltScene);
}

} // namespace content
