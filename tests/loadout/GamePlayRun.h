#pragma once
// The shipped gameplay scene with every game system, a data folder of its own and level 2 (no
// intro) started, as START starts it; the pause screen's panels are reached by their buttons.

#include "support/HeadlessEngine.h"

#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/ui/Button.h"
#include "player/FPSPlayer.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <string_view>

namespace testing_support {

class GamePlayRun : public HeadlessEngine {
protected:
  TempFolder folder;
  GameManager& game = GameManager::Instance();
  GamePlayHandler* flow = nullptr;

  GamePlayRun() {
    InstallGameSystems(engine, {.dataDir = folder.path()});
    content::RegisterScenes(engine);
  }

  void Start() {
    game.currentMode = 1;
    game.currentLevelNumber = 2;
    game.TDMMode = false;
    engine.LoadScene("GamePlay");
    Step(2);
    Started();
  }
  // After a scene (re)load: the new flow, started.
  void Started() {
    flow = game.gamePlayHandler();
    ASSERT_NE(flow, nullptr);
    flow->StartGame();
    flow->SetInverrtControleGP();
    Step(2);
  }
  FPSPlayer& player() const { return *flow->fPSComponent; }
  engine::WeaponInventory& inventory() const { return *player().PlayerWeaponsComponent; }
  // Presses the button named `name` under `panel`, as a tap would.
  void Press(engine::SceneObject& panel, std::string_view name) {
    engine::Transform* t = panel.transform.Find(name);
    ASSERT_NE(t, nullptr) << name;
    auto* button = t->object().GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isInteractable()) << name;
    button->Press();
    Step();
  }
  // A panel beside the pause panel, shown or not.
  engine::SceneObject& Panel(std::string_view name) const {
    return flow->PausePanel->parent()->transform.Find(name)->object();
  }
  // Replay from the pause screen, through the loading screen, to the new level started.
  void Replay() {
    flow->Pause();
    Step();
    const engine::Ref<GamePlayHandler> before(flow);
    Press(*flow->PausePanel, "Replay");
    for (int i = 0; i < 600 && (before || !game.gamePlayHandler()); ++i) Step();
    Step(2);
    Started();
  }
};

} // namespace testing_support
