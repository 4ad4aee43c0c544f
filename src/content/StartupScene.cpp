#include "content/StartupScene.h"

#include "audio/SoundManagerRig.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "state/GameManager.h"

namespace content {

namespace {
// Stands where the consent screen will: reads the first-run records the menus will use.
struct StartupPlaceholder : engine::Component {
  void OnFirstFrame() override {
    auto& game = GameManager::Instance();
    engine::log::Info("Outpost start-up: {} coins, {} episode(s) open", game.GetCoins(), game.GetChaptersUnlock());
  }
};
} // namespace

void BuildStartupScene(engine::SceneBuild& build) {
  BuildSoundManager(build.scene());
  build.scene().CreateObject("Startup")->AddComponent<StartupPlaceholder>();
}

} // namespace content
