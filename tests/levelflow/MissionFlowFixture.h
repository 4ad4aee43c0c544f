#pragma once
// The gameplay scene's mission flow as the game builds it, headless, with the game's systems (a
// memory store, silent audio) and an analytics file in a temporary folder.

#include "support/HeadlessEngine.h"
#include "support/UiFinders.h"

#include "content/Scenes.h"
#include "levelflow/GamePlayHandler.h"
#include "platform/ads/AdNetworkSystem.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"
#include "store/StoreTestKit.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The data folder; a base, so it outlives the engine, whose end drains the store into it.
struct MissionFlowData {
  TempFolder data;
};

class MissionFlow : protected MissionFlowData, public HeadlessEngine {
protected:
  engine::PreferenceStore& prefs = InstallGame();
  GameManager& game = GameManager::Instance();

  engine::AudioSystem& audio = engine.RequireSystem<engine::AudioSystem>();
  engine::UiSystem& ui = engine.RequireSystem<engine::UiSystem>();

  MissionFlow() {
    Make("AdsManager")->AddComponent<AdsManager>(InstalledAdsConfig().manager);
    content::RegisterScenes(engine);
  }

  // The game's systems as the app installs them, with the shipped ad configuration on a host
  // taken to be online; the analytics file goes to the temporary folder.
  engine::PreferenceStore& InstallGame() {
    AdsConfig ads = LoadAdsConfig({}, engine::Assets().folder).config;
    ads.device.internetReachable = true;
    InstallGameSystems(engine, {.dataDir = data.path(), .storeFile = engine::PreferenceStore::FileIn(data.path())},
                       std::move(ads));
    return engine::Prefs();
  }

  engine::AnalyticsSystem& analytics() { return *engine.GetSystem<engine::AnalyticsSystem>(); }
  static bool AdOnScreen() { return engine::ads::Networks().shownAd() != nullptr; }

  // Loads the gameplay scene for a mode and level and runs its first frame.
  GamePlayHandler& Start(int mode, int level, bool tdm = false, int enemies = 8) {
    game.currentMode = mode;
    game.currentLevelNumber = level;
    game.TDMMode = tdm;
    engine.LoadScene("GamePlay");
    Step(2); // the switch, then the first frame
    // The level's placement has set its own kill target by now; the test's count stands in for it.
    game.totalEnemies = enemies;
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
    return testing_support::ButtonIn(panel, name);
  }
  // Taps the middle of a button as a finger would, and runs the frame that delivers the touch.
  void Tap(const engine::Button* button) {
    if (!button) return;
    ui.Layout();
    ui.Tap(button->object().GetComponent<engine::RectTransform>()->laidOutRect().center());
    Step();
  }

  // What the store file holds under `key` once the store has saved what was flushed ("" when
  // absent), e.g. "i:5".
  std::string Saved(const std::string& key) {
    prefs.WaitDurable();
    const store_test::RawRows rows = store_test::ReadRawRows(prefs.path());
    const auto it = rows.find(key);
    return it == rows.end() ? "" : it->second;
  }

  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }
  static bool Shown(const engine::Ref<engine::Text>& t) { return t && t->object().activeSelf(); }

  std::vector<std::string> AnalyticsTexts() {
    std::vector<std::string> texts;
    std::ifstream in(analytics().path());
    for (std::string line; std::getline(in, line);) texts.push_back(nlohmann::json::parse(line).at("text"));
    return texts;
  }
};

} // namespace testing_support
