/*
 * Registers four scene builders by name with the engine's scene list, in build-index order.
 */
#include "content/Scenes.h"

#include "content/GamePlayScene.h"
#include "content/MainMenuAltScene.h"
#include "content/MainMenuScene.h"
#include "content/StartupScene.h"
#include "platform/core/Engine.h"

namespace content {

void RegisterScenes(engine::Engine& engine, GamePlaySetup gamePlay) {
  // An empty folder means none was chosen, so the system temp directory is filled in before the
  // lambda copies the setup.
  if (gamePlay.navCacheFolder.empty()) gamePlay.navCacheFolder = std::filesystem::temp_directory_path();
  engine.scenes().Register("Startup", BuildStartupScene);   // build index 0
  engine.scenes().Register("MainMenu", BuildMainMenuScene); // 1
  engine.scenes().Register("GamePlay",
                           [gamePlay](engine::SceneBuild& build) { BuildGamePlayScene(build, gamePlay); }); // 2
  // 3: the alternate menu, picked in the settings.
  engine.scenes().Register("MainMenuAlt", BuildMainMenuAltScene);
}

} // namespace content
