#pragma once
// The gameplay scene's mission flow as the game builds it, headless, with a memory store, silent
// audio and an analytics file in a temporary folder.

#include "support/HeadlessEngine.h"

#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "platform/ads/AdNetworkSystem.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class MissionFlow : public HeadlessEngine {
protected:
  TempFolder data;
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>().prefs();
  GameManager& game = GameManager::Instance();

  engine::AudioSystem& audio = engine.AddSystem<engine::AudioSystem>(engine);
  engine::UiSystem& ui = engine.AddSystem<engine::UiSystem>();

  MissionFlow() {
    // The shipped ad configuration, as the app installs it, on a host taken to be online.
    AdsConfig ads = LoadAdsConfig({}, engine::Assets().folder).config;
    ads.device.internetReachable = true;
    InstallServices(engine, data.path(), ads);
    Make("AdsManager")->AddComponent<AdsManager>(InstalledAdsConfig().manager);
    content::RegisterScenes(engine);
  }

  engine::AnalyticsSystem& analytics() { return *engine.GetSystem<engine::AnalyticsSystem>(); }
  static bool AdOnScreen() { return engine::ads::Networks().ShownAd() != nullptr; }

  // Loads the gameplay scene for a mode and level and runs its first frame.
  GamePlayHandler& Start(int mode, int level, bool tdm = false, int enemies = 8) {
    game.currentMode = mode;
    game.currentLevelNumber = level;
    game.TDMMode = tdm;
    game.totalEnemies = enemies;
    engine.LoadScene("GamePlay");
    Step(2); // the switch, then the first frame
    GamePlayHandler* flow = game.gamePlayHandler();
    EXPECT_NE(flow, nullptr);
    return *flow;
  }
  // Starts a level and presses the objective panel's start button.
  GamePlayHandler& Play(int mode, int level, int enemies = 8) {
    GamePlayHandler& flow = Start(mode, level, false, enemies);
    flow.StartGame();
    return flow;
  }

  // The button called `name` under `panel`, shown or not.
  static engine::Button* ButtonIn(const engine::Ref<engine::SceneObject>& panel, std::string_view name) {
    std::vector<engine::Button*> buttons;
    if (panel) panel->GetComponentsInChildren(buttons, true);
    for (engine::Button* b : buttons)
      if (b->object().name() == name) return b;
    ADD_FAILURE() << "no button " << name;
    return nullptr;
  }
  // Taps the middle of a button as a finger would, and runs the frame that delivers the touch.
  void Tap(const engine::Button* button) {
    if (!button) return;
    ui.Layout();
    ui.Tap(button->object().GetComponent<engine::RectTransform>()->laidOutRect().center());
    Step();
  }

  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }
  static bool Shown(const engine::Ref<engine::Text>& t) { return t && t->object().activeSelf(); }

  std::vector<std::string> AnalyticsTexts() {
    std::vector<std::string> texts;
    std::ifstream in(analytics().Path());
    for (std::string line; std::getline(in, line);) texts.push_back(nlohmann::json::parse(line).at("text"));
    return texts;
  }
};

} // namespace testing_support
