#include "content/MainMenuScene.h"

#include "audio/SoundManagerRig.h"
#include "content/Backdrop.h"
#include "content/UiKit.h"

namespace content {

void BuildMainMenuScene(engine::SceneBuild& build) {
  BuildSoundManager(build.scene());
  BuildBackdrop(build.scene());
  auto* canvas = ui::Canvas(build.scene(), "Menu");
  ui::Label(*canvas, "Title", "OUTPOST", {0.5f, 0.5f}, {0, 120}, {800, 120}, 72);
}

} // namespace content
