#pragma once
// The gameplay scene's mission flow as the game builds it, headless, with a memory store, silent
// audio and an analytics file in a temporary folder.

#include "support/HeadlessEngine.h"

#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/ads/AdNetworkSystem.h"
#include "services/AdsManager.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

class MissionFlow : public HeadlessEngine {
protected:
  TempFolder data;
  engine::PreferenceStore& prefs = engine.AddSystem<engine::StoreSystem>().prefs();
  GameManager& game = GameManager::Instance();

  MissionFlow() {
    engine.AddSystem<engine::AudioSystem>(engine);
    engine.AddSystem<engine::UiSystem>();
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
