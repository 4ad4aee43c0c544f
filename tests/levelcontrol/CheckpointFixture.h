#pragma once
// The checkpoint game as its builder makes it, headless, with the game's systems, small level
// records and stand-in enemies that count their spawns and die when told.

#include "support/HeadlessEngine.h"
#include "support/UiFinders.h"

#include "content/CheckpointLevelScene.h"
#include "levelcontrol/GamePlayManager.h"
#include "levelcontrol/LevelStatistics.h"
#include "levelcontrol/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/store/StoreSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/ServicesSetup.h"
#include "state/GameManager.h"

#include <string>
#include <vector>

namespace testing_support {

// An enemy that stands until killed; its death is reported once, as a real enemy's is.
class StandInEnemy : public engine::Component {
public:
  int kind = 0;
  std::function<void()> killed;
  void Kill() {
    if (!object().activeSelf()) return;
    object().SetActive(false); // a corpse: no longer alive
    if (killed) killed();
  }
};

// Two checkpoints in every level: three pistol enemies, then a shotgun and a random one.
inline constexpr const char* kTwoCheckpoints = R"({ "pos": [0, 0, 10], "spawns": [
      { "kind": "pistol", "pos": [2, 0, 12], "delay": 0.5 },
      { "kind": "pistol", "pos": [-2, 0, 12], "delay": 1 },
      { "kind": "pistol", "pos": [0, 0, 14], "delay": 1.5 } ] },
    { "pos": [10, 0, 20], "spawns": [
      { "kind": "shotgun", "pos": [12, 0, 22], "yaw": 180 },
      { "kind": "random", "pos": [8, 0, 22], "delay": 0.5 } ] })";

struct CheckpointData {
  TempFolder data;
};

class CheckpointGame : protected CheckpointData, public HeadlessEngine {
protected:
  static constexpr int kLevels = 3;
  static constexpr glm::vec3 kBombAt{20, 0, 30}; // the bomb of every mode-3 level

  engine::PreferenceStore& prefs = InstallGame();
  GameManager& game = GameManager::Instance();
  engine::UiSystem& ui = engine.RequireSystem<engine::UiSystem>();
  content::CheckpointContent levels = Content();
  std::vector<engine::Ref<engine::SceneObject>> spawned; // every stand-in, in spawn order
  int kills = 0;

  CheckpointGame() {
    engine.scenes().Register("MainMenu", [](engine::SceneBuild& b) { b.scene().CreateObject("Menu"); });
    engine.scenes().Register(
        "GamePlay", [this](engine::SceneBuild& b) { content::BuildCheckpointLevels(b.scene(), levels, Kinds()); });
  }

  engine::PreferenceStore& InstallGame() {
    InstallGameSystems(engine, {.dataDir = data.path(), .storeFile = engine::PreferenceStore::FileIn(data.path())});
    return engine::Prefs();
  }

  // Levels 1 to 3 in each mode, each with the two checkpoints, a time limit of 60 s + 5 s a level.
  static content::CheckpointContent Content() {
    content::CheckpointContent c;
    for (int m = 0; m < 3; ++m) {
      std::string levels;
      for (int level = 1; level <= kLevels; ++level) {
        LevelRecord& record = c.records[static_cast<size_t>(m)].levels.emplace_back();
        record.level = level;
        record.timeLimit = 60.f + 5.f * level;
        record.start = {{1.f + m, 0, -5}, 90};
        // In level 1 an injection lies where the player starts, a drink far off.
        if (level == 1) record.pickups = {{PickupKind::Injection, record.start.pos}, {PickupKind::Drink, {40, 0, 40}}};
        if (m == 2) record.bomb = LevelPoint{kBombAt, 0}; // bomb defuse
        levels += (level > 1 ? "," : "") + std::string(R"({ "level": )") + std::to_string(level) +
                  R"(, "timeLimit": 1, "checkpoints": [)" + kTwoCheckpoints + "] }";
      }
      c.records[static_cast<size_t>(m)].mode = m + 1;
      auto chains = ReadCheckpoints(engine::data::Document::Parse(
          R"({ "mode": )" + std::to_string(m + 1) + R"(, "levels": [)" + levels + "] }", "levels/test.json"));
      EXPECT_TRUE(chains) << (chains.problems.empty() ? "" : chains.problems.front());
      if (chains) c.chains[static_cast<size_t>(m)] = *chains;
    }
    return c;
  }

  // Stand-in enemies of the three kinds, reporting their deaths as the real ones do.
  content::EnemyKinds Kinds() {
    content::EnemyKinds kinds;
    for (int kind = 0; kind < 3; ++kind)
      kinds.templates.push_back(
          engine.templates().Register("StandIn" + std::to_string(kind), [this, kind](engine::Scene& scene) {
            engine::SceneObject* o = scene.CreateObject("Enemy");
            o->SetTag("Enemy");
            auto* enemy = o->AddComponent<StandInEnemy>();
            enemy->kind = kind;
            enemy->killed = [this] {
              ++kills;
              content::ReportLevelKill();
            };
            spawned.emplace_back(o);
            return o;
          }));
    return kinds;
  }

  // Loads the checkpoint game for a mode, level and time of day and runs its first frame.
  GamePlayManager& Start(int mode, int level, int env = 1, std::string_view scene = "GamePlay") {
    game.currentMode = mode;
    game.currentLevelNumber = level;
    game.currentEnv = env;
    engine.LoadScene(scene);
    Step(2);
    EXPECT_TRUE(GamePlayManager::instance);
    return *GamePlayManager::instance;
  }

  UIManager& dialogs() { return *UIManager::instance; }

  int Alive() const {
    int n = 0;
    for (const auto& e : spawned) n += e && e->activeSelf() ? 1 : 0;
    return n;
  }
  // Kills the first `count` living stand-ins.
  void KillLiving(int count) {
    for (const auto& e : spawned)
      if (count > 0 && e && e->activeSelf()) {
        e->GetComponent<StandInEnemy>()->Kill();
        --count;
      }
  }

  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }

  static engine::Button* ButtonIn(const engine::Ref<engine::SceneObject>& panel, std::string_view name) {
    return testing_support::ButtonIn(panel, name);
  }
  void Tap(const engine::Button* button) {
    if (!button) return;
    ui.Layout();
    ui.Tap(button->object().GetComponent<engine::RectTransform>()->laidOutRect().center());
    Step();
  }
};

} // namespace testing_support
