#include "content/GamePlayScene.h"

#include "audio/SoundManagerRig.h"
#include "behaviours/AutoDisable.h"
#include "behaviours/AutoTyping.h"
#include "behaviours/CounnterEffect.h"
#include "content/PlayerRig.h"
#include "content/TestGround.h"
#include "content/UiKit.h"
#include "levelflow/AutoEnableRandomeObject.h"
#include "levelflow/CutScenHandler.h"
#include "levelflow/GamePlayHandler.h"
#include "levelflow/GunUnlokHelper.h"
#include "levelflow/ObjectiveHandler.h"
#include "menus/AsynLoadingScreen.h"
#include "platform/core/Engine.h"
#include "platform/kit/ScreenFader.h"

namespace content {

namespace {
using ui::Box;
using ui::Button;
using ui::Label;
using ui::Panel;

constexpr glm::vec2 kTop{0.5f, 1.f}, kCentre{0.5f, 0.5f}, kTopLeft{0.f, 1.f}, kTopRight{1.f, 1.f};
constexpr glm::vec4 kDim{0, 0, 0, 0.7f};
constexpr glm::vec4 kStarColour{1.f, 0.8f, 0.1f, 1.f};
// The guns the first story levels award: entries for levels 1, 3, 5 and 7.
constexpr int kAwardedGuns[] = {3, 4, 6, 8};

engine::SceneObject* Hidden(engine::SceneObject* o) {
  o->SetActive(false);
  return o;
}

engine::Ref<engine::SceneObject> Banner(engine::SceneObject& parent, const char* name, const char* text) {
  engine::Text* label = Label(parent, name, text, kCentre, {0, 120}, {900, 90}, 56);
  return Hidden(&label->object());
}

void BuildHud(engine::SceneObject& hud, GamePlayHandler& flow) {
  flow.TimeText = Label(hud, "TimeText", "00:00", kTop, {0, -40}, {200, 50}, 36);
  flow.TimefillBar = ui::FillBar(hud, "TimefillBar", kTop, {0, -80}, {300, 12}, {0.9f, 0.2f, 0.2f, 1});
  flow.enemyStatusText = Label(hud, "EnemyStatus", "", kTopLeft, {120, -40}, {220, 50}, 30);
  flow.levelInfoText = Label(hud, "LevelInfo", "", kTopRight, {-130, -40}, {240, 50}, 26);
  flow.gpCoinText = Label(hud, "Coins", "", kTopRight, {-130, -90}, {240, 40}, 26);
  auto* coinEffect = Hidden(Box(hud, "CoinEffect", kTopRight, {-260, -90}, {36, 36}, kStarColour));
  coinEffect->AddComponent<AutoDisable>()->disableDelay = 1;
  flow.gpCoinEffect = coinEffect;
  for (const char* layout : {"NormalControls", "InvertedControls"}) {
    auto* controls = Panel(hud, layout);
    Button(*controls, "Pause", "II", kTopRight, {-60, -150}, [&flow] { flow.Pause(); });
    flow.GamePLayControles.emplace_back(controls);
  }
  flow.preTimeOverInfo = Banner(hud, "PreTimeOverInfo", "MISSION FAILED");
  flow.preLevelFailInfo = Banner(hud, "PreLevelFailInfo", "BOMB EXPLODED");
  flow.preLevelCompleteInfo = Banner(hud, "PreLevelCompleteInfo", "MISSION COMPLETE");
}

void BuildRadio(engine::SceneObject& hud, GamePlayHandler& flow) {
  auto* radio = Hidden(Box(hud, "RadioPopUp", kTopLeft, {260, -200}, {480, 120}, kDim));
  auto* popUp = radio->AddComponent<AutoEnableRandomeObject>();
  for (const char* message : {"Good job, half of them are down!", "Keep moving soldier, halfway there.",
                              "Command here: the enemy is thinning out."})
    popUp->objecttoEnable.emplace_back(&Label(*radio, "Message", message, kCentre, {0, 0}, {460, 100}, 24)->object());
  popUp->bombDiffuseAlertText = &Label(*radio, "BombAlert", "All clear! Go and DEFUSE the bomb!", kCentre, {0, 0},
                                       {460, 100}, 24)->object();
  flow.roggerAlertPopUp = radio;
}

void BuildObjectivePanel(engine::SceneObject& panels, GamePlayHandler& flow) {
  auto* panel = Hidden(Panel(panels, "ObjectivePanel", kDim));
  auto* objective = panel->AddComponent<ObjectiveHandler>();
  engine::Text* text = Label(*panel, "ObjectiveText", "", kCentre, {0, 60}, {900, 300}, 30);
  auto* typing = text->object().AddComponent<AutoTyping>();
  typing->SetEnabled(false); // the objective enables it once the text is in
  objective->objectTiveText = text;
  objective->typingText = typing;
  Button(*panel, "Start", "START", kCentre, {0, -200}, [&flow] { flow.StartGame(); });
  flow.ObjectivePanel = panel;
}

void BuildPauseAndFail(engine::SceneObject& panels, GamePlayHandler& flow) {
  auto* pause = Hidden(Panel(panels, "PausePanel", kDim));
  Label(*pause, "Title", "PAUSED", kCentre, {0, 200}, {600, 80}, 56);
  Button(*pause, "Resume", "RESUME", kCentre, {0, 60}, [&flow] { flow.Resume(); });
  Button(*pause, "Replay", "REPLAY", kCentre, {0, -20}, [&flow] { flow.Replay(); });
  Button(*pause, "Home", "HOME", kCentre, {0, -100}, [&flow] { flow.Home(); });
  flow.PausePanel = pause;

  auto* fail = Hidden(Panel(panels, "LevelFail", kDim));
  Label(*fail, "Title", "MISSION FAILED", kCentre, {0, 200}, {700, 80}, 56);
  Button(*fail, "Replay", "REPLAY", kCentre, {0, 0}, [&flow] { flow.Replay(); });
  Button(*fail, "Home", "HOME", kCentre, {0, -80}, [&flow] { flow.Home(); });
  flow.LevelFail = fail;
}

engine::Ref<engine::Text> Counter(engine::SceneObject& panel, const char* name, const char* caption, float y) {
  Label(panel, caption, caption, kCentre, {-140, y}, {260, 44}, 28);
  engine::Text* value = Label(panel, name, "0", kCentre, {140, y}, {200, 44}, 30);
  value->object().AddComponent<CounnterEffect>();
  return value;
}

void BuildLevelComplete(engine::SceneObject& panels, GamePlayHandler& flow) {
  auto* panel = Hidden(Panel(panels, "LevelComplete", kDim));
  Label(*panel, "Title", "MISSION COMPLETE", kCentre, {0, 260}, {800, 80}, 56);
  flow.start1 = Box(*panel, "Star1", kCentre, {-120, 170}, {80, 80}, kStarColour);
  flow.start2 = Box(*panel, "Star2", kCentre, {0, 190}, {90, 90}, kStarColour);
  flow.start3 = Box(*panel, "Star3", kCentre, {120, 170}, {80, 80}, kStarColour);
  flow.LevelCompletHeadshotText = Counter(*panel, "HeadshotCount", "Head shots", 80);
  flow.LevelCompletKillText = Counter(*panel, "KillCount", "Kills", 30);
  flow.LevelCompletTimeText = Counter(*panel, "TimeCount", "Minutes left", -20);
  flow.LevelComplettotalRewardText = Counter(*panel, "RewardCount", "Reward", -70);
  flow.btnHome = &Button(*panel, "Home", "HOME", kCentre, {-240, -200}, [&flow] { flow.Home(); })->object();
  flow.btnRestart = &Button(*panel, "Restart", "REPLAY", kCentre, {0, -200}, [&flow] { flow.Replay(); })->object();
  flow.btnNext = &Button(*panel, "Next", "NEXT", kCentre, {240, -200}, [&flow] { flow.Next(); })->object();
  flow.LevelComplete = panel;

  auto* award = Hidden(Panel(panels, "GunUnlockPanel", kDim));
  Label(*award, "Title", "NEW GUN UNLOCKED", kCentre, {0, 220}, {800, 80}, 48);
  auto* helper = award->AddComponent<GunUnlokHelper>();
  for (int gun : kAwardedGuns) {
    engine::Text* picture = Label(*award, "Gun", "GUN " + std::to_string(gun), kCentre, {0, 40}, {400, 160}, 44);
    helper->gunImages.push_back({&picture->object(), gun});
  }
  Button(*award, "Continue", "CONTINUE", kCentre, {0, -200}, [&flow] { flow.HideGunUnlockPanel(); });
  flow.LevelCompleteGunUnlockPanel = award;

  auto* rateUs = Hidden(Panel(panels, "RateUsPanel", kDim));
  Label(*rateUs, "Title", "Enjoying the game? Rate us!", kCentre, {0, 120}, {800, 80}, 40);
  Button(*rateUs, "Close", "LATER", kCentre, {0, -120}, [&flow] { flow.HideRateUsPanel(); });
  flow.rateUsPanel = rateUs;
}

void BuildLoadingScreen(engine::SceneObject& overlay, GamePlayHandler& flow) {
  auto* screen = Hidden(Panel(overlay, "LoadingScreen", {0.05f, 0.05f, 0.05f, 1}));
  auto* loader = screen->AddComponent<AsynLoadingScreen>();
  loader->MainMenuSceneName = "MainMenu";
  loader->GamePlaySceneName = "GamePlay";
  loader->LoadingFillImage = ui::FillBar(*screen, "Bar", kCentre, {0, -200}, {600, 20}, {0.3f, 0.8f, 0.3f, 1});
  loader->LoadingPercentageText = Label(*screen, "Status", "", kCentre, {0, -250}, {800, 40}, 26);
  loader->LoadingRotator = Box(*screen, "Spinner", kCentre, {0, 0}, {64, 64}, {1, 1, 1, 1})->GetComponent<engine::Image>();
  flow.LoadingScreen = screen;
}

void RegisterCutScene(engine::Engine& engine, GamePlayHandler& flow) {
  flow.cutScene = engine.templates().Register("CutScene", [](engine::Scene& scene) {
    engine::SceneObject* root = scene.CreateObject("CutScene");
    root->AddComponent<CutScenHandler>();
    return root;
  });
}
} // namespace

GamePlayHandler& BuildMissionFlow(engine::Scene& scene, const MissionFlowValues& values) {
  auto* flowObject = scene.CreateObject("MissionFlow");
  auto* flow = flowObject->AddComponent<GamePlayHandler>();
  flow->totallTime = values.totallTime;
  flow->GameCompleteDelay = values.GameCompleteDelay;
  flow->GameFailDelay = values.GameFailDelay;
  flow->cutScenePos1 = flowObject->CreateChild("CutScenePos1");
  flow->cutScenePos2 = flowObject->CreateChild("CutScenePos2");
  flow->cutScenePos2->transform.SetPosition({0, 0, 50});
  RegisterCutScene(scene.engine(), *flow);

  auto* hud = ui::Canvas(scene, "HUD", 0);
  BuildHud(*hud, *flow);
  BuildRadio(*hud, *flow);
  auto* panels = ui::Canvas(scene, "Panels", 1);
  BuildObjectivePanel(*panels, *flow);
  BuildPauseAndFail(*panels, *flow);
  BuildLevelComplete(*panels, *flow);
  auto* overlay = ui::Canvas(scene, "Overlay", 2);
  BuildLoadingScreen(*overlay, *flow);
  return *flow;
}

void BuildGamePlayScene(engine::SceneBuild& build) {
  engine::Scene& scene = build.scene();
  BuildSoundManager(scene);
  GamePlayHandler& flow = BuildMissionFlow(scene, {});
  const engine::SceneObject& start = testground::BuildTestGround(scene);
  flow.fPSComponent = &SpawnPlayer(scene, start.transform);
}

} // namespace content
