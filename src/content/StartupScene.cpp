#include "content/StartupScene.h"

#include "audio/SoundManagerRig.h"
#include "content/Backdrop.h"
#include "content/UiKit.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/AdsManager.h"
#include "services/ServicesSetup.h"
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
  BuildBackdrop(build.scene());
  auto* canvas = ui::Canvas(build.scene(), "Title");
  ui::Label(*canvas, "Name", "OUTPOST", {0.5f, 0.5f}, {0, 160}, {900, 140}, 96);
  ui::Label(*canvas, "Status", "Preparing the camp...", {0.5f, 0.f}, {0, 60}, {900, 50}, 28);
  build.scene().CreateObject("Startup")->AddComponent<StartupPlaceholder>();
  // The ad manager lives through every later scene (its configuration keeps it).
  build.scene().CreateObject("AdsManager")->AddComponent<AdsManager>(InstalledAdsConfig().manager);
}

} // namespace content
