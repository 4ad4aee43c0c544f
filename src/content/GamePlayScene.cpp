/*
 * Builds the scene for the mode and level that GameManager holds. Mission and level data are read
 * first, so bad records refuse the scene while it is still empty. Then the mission flow is built:
 * the builders store their widgets in the fields of one GamePlayHandler, and the buttons call that
 * handler's methods. With level records the place, the player, the enemies and the bomb follow in
 * that order, since later steps take objects made by earlier ones; without them the team match
 * takes over once the flow stands. Quick play outside a team match goes to the checkpoint builder
 * at the start.
 */
#include "content/GamePlayScene.h"

#include "audio/SoundManagerRig.h"
#include "behaviours/AutoDisable.h"
#include "behaviours/AutoRotate.h"
#include "behaviours/AutoTyping.h"
#include "behaviours/ButtonPressHelper.h"
#include "behaviours/CounnterEffect.h"
#include "bot/Autoplay.h"
#include "content/BombSite.h"
#include "content/CheckpointLevelScene.h"
#include "content/EnemyScene.h"
#include "content/GamePlaySceneLevel.h"
#include "content/GamePlayScenePickups.h"
#include "content/PlayerControls.h"
#include "content/PlayerRig.h"
#include "content/TeamDeathmatch.h"
#include "content/TouchControls.h"
#include "content/UiKit.h"
#include "levelflow/AutoEnableRandomeObject.h"
#include "levelflow/CutScenHandler.h"
#include "levelflow/GamePlayHandler.h"
#include "levelflow/GunUnlokHelper.h"
#include "levelflow/ObjectiveHandler.h"
#include "levelflow/Player_EnemyPosMode_LevelWise.h"
#include "menus/AsynLoadingScreen.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/kit/ScreenFader.h"
#include "platform/render/Camera.h"
#include "platform/render/FirstPersonView.h"
#include "state/GameManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace content {

namespace {
using ui::Box;
using ui::Button;
using ui::Label;
using ui::Panel;

using ui::kButtonStep;
using ui::kCentre;
using ui::kTop;
using ui::kTopLeft;
using ui::kTopRight;
constexpr glm::vec4 kDim{0, 0, 0, 0.7f};
constexpr glm::vec4 kStarColour{1.f, 0.8f, 0.1f, 1.f};
constexpr float kBannerOverlap = 0.1f; // seconds the success banner stays under the result panel

// Returns the object it was given, so a panel can be hidden in the same expression that makes it,
// before its contents are added.
engine::SceneObject* Hidden(engine::SceneObject* o) {
  o->SetActive(false);
  return o;
}

// Label returns the text component, but the flow keeps its banners as objects, so the label's
// object is what is hidden and returned.
engine::Ref<engine::SceneObject> Banner(engine::SceneObject& parent, const char* name, const char* text) {
  engine::Text* label = Label(parent, name, text, kCentre, {0, 120}, {900, 90}, 56);
  return Hidden(&label->object());
}

// Fills the flow's HUD fields. Both control layouts are made and left on here; one of them is
// chosen only later, by SetInverrtControleGP.
void BuildHud(engine::SceneObject& hud, GamePlayHandler& flow) {
  flow.TimeText = Label(hud, "TimeText", "00:00", kTop, {0, -40}, {200, 50}, 36);
  flow.TimefillBar = ui::FillBar(hud, "TimefillBar", kTop, {0, -80}, {300, 12}, {0.9f, 0.2f, 0.2f, 1});
  flow.enemyStatusText = Label(hud, "EnemyStatus", "", kTopLeft, {120, -40}, {220, 50}, 30);
  flow.levelInfoText = Label(hud, "LevelInfo", "", kTopRight, {-130, -40}, {240, 50}, 26);
  flow.gpCoinText = Label(hud, "Coins", "", kTopRight, {-130, -90}, {240, 40}, 26);
  auto* coinEffect = Hidden(Box(hud, "CoinEffect", kTopRight, {-260, -90}, {36, 36}, kStarColour));
  // The delay is in seconds: once shown, the effect goes away by itself.
  coinEffect->AddComponent<AutoDisable>()->disableDelay = 1;
  flow.gpCoinEffect = coinEffect;
  // The order of this loop is the order of GamePLayControles: entry 0 is the normal layout, entry
  // 1 the inverted one.
  for (const bool inverted : {false, true}) {
    auto* controls = Panel(hud, inverted ? "InvertedControls" : "NormalControls");
    BuildTouchControls(*controls, inverted);
    // Each layout carries its own pause button, so the game can still be paused when the other
    // layout is switched off.
    Button(*controls, "Pause", "II", kTopRight, {-130, -150}, flow, &GamePlayHandler::Pause); // under the coins
    flow.GamePLayControles.emplace_back(controls);
  }
  flow.preTimeOverInfo = Banner(hud, "PreTimeOverInfo", "MISSION FAILED");
  flow.preLevelFailInfo = Banner(hud, "PreLevelFailInfo", "BOMB EXPLODED");
  flow.preLevelCompleteInfo = Banner(hud, "PreLevelCompleteInfo", "MISSION COMPLETE");
  // The result panel that follows it has the same title: the banner goes as the panel comes, a
  // moment after, so it never stands dimmed across the stars.
  auto* bannerAway = flow.preLevelCompleteInfo->AddComponent<AutoDisable>();
  // Reads the delay from the flow, so SetSceneValues must have run before the HUD is built. With a
  // GameCompleteDelay of 3 the banner goes after 3.1 seconds.
  bannerAway->disableDelay = flow.GameCompleteDelay + kBannerOverlap;
}

// The messages all lie on the same spot of the box, so no two of them may be on together. The
// three halfway lines go into the list; the bomb line has a field of its own, which keeps it out
// of that list.
void BuildRadio(engine::SceneObject& hud, GamePlayHandler& flow) {
  auto* radio = Hidden(Box(hud, "RadioPopUp", kTopLeft, {260, -220}, {480, 120}, kDim)); // clear of the rain switch
  auto* popUp = radio->AddComponent<AutoEnableRandomeObject>();
  for (const char* message : {"Good job, half of them are down!", "Keep moving soldier, halfway there.",
                              "Command here: the enemy is thinning out."})
    popUp->objecttoEnable.emplace_back(&Label(*radio, "Message", message, kCentre, {0, 0}, {460, 100}, 24)->object());
  popUp->bombDiffuseAlertText =
      &Label(*radio, "BombAlert", "All clear! Go and DEFUSE the bomb!", kCentre, {0, 0}, {460, 100}, 24)->object();
  flow.roggerAlertPopUp = radio;
}

// The typewriter clicks of the objective text, when the scene has audio.
std::vector<engine::AudioClipPtr> TypingClicks(engine::Engine& engine) {
  const engine::AudioSystem* audio = engine::AudioSystem::Of(engine);
  engine::AudioClipPtr click = audio ? audio->clips().Get(engine::clipnames::kTyping) : nullptr;
  // A missing clip gives an empty list, not a list holding a null clip, so whoever plays the
  // clicks need only check for emptiness.
  if (!click) return {};
  return {click};
}

// Besides filling the flow, this passes the objective and the START button out through `built`,
// because WireLevel adds the level's own handlers to both once the placement exists.
void BuildObjectivePanel(engine::SceneObject& panels, GamePlayHandler& flow, MissionFlowScene& built) {
  auto* panel = Hidden(Panel(panels, "ObjectivePanel", kDim));
  auto* objective = panel->AddComponent<ObjectiveHandler>();
  engine::Text* text = Label(*panel, "ObjectiveText", "", kCentre, {0, 60}, {900, 300}, 30);
  auto* typing = text->object().AddComponent<AutoTyping>();
  typing->SetEnabled(false); // the objective enables it once the text is in
  typing->typingSound = TypingClicks(panels.engine());
  objective->objectTiveText = text;
  objective->typingText = typing;
  // START begins the level, then keeps only the control layout the player chose.
  engine::Button* start = Button(*panel, "Start", "START", kCentre, {0, -200}, flow, &GamePlayHandler::StartGame);
  ui::Bind(start->onClick, flow, &GamePlayHandler::SetInverrtControleGP);
  flow.ObjectivePanel = panel;
  built.objective = objective;
  built.startButton = start;
}

// A team match has no START: the flow starts it at once with every layout on, so a helper picks
// the player's layout just after the first frame.
void BuildMatchControlLayout(engine::SceneObject& flowObject, GamePlayHandler& flow) {
  auto* helper = flowObject.CreateChild("MatchControlLayout")->AddComponent<ButtonPressHelper>();
  helper->autoConfigure = false; // it has no button of its own
  helper->delayTocallEvent = 0.1f;
  ui::Bind(helper->clickEvent, flow, &GamePlayHandler::SetInverrtControleGP);
}

// Both panels call the same Replay and Home as the result panel, so a change to either of those
// methods reaches all three.
void BuildPauseAndFail(engine::SceneObject& panels, GamePlayHandler& flow) {
  auto* pause = Hidden(Panel(panels, "PausePanel", kDim));
  Label(*pause, "Title", "PAUSED", kCentre, {0, 150}, {600, 80}, 56); // clear of the autoplay badge
  Button(*pause, "Resume", "RESUME", kCentre, {0, 60}, flow, &GamePlayHandler::Resume);
  Button(*pause, "Replay", "REPLAY", kCentre, {0, -20}, flow, &GamePlayHandler::Replay);
  Button(*pause, "Home", "HOME", kCentre, {0, -100}, flow, &GamePlayHandler::Home);
  flow.PausePanel = pause;

  auto* fail = Hidden(Panel(panels, "LevelFail", kDim));
  Label(*fail, "Title", "MISSION FAILED", kCentre, {0, 200}, {700, 80}, 56);
  Button(*fail, "Replay", "REPLAY", kCentre, {0, 0}, flow, &GamePlayHandler::Replay);
  Button(*fail, "Home", "HOME", kCentre, {0, -80}, flow, &GamePlayHandler::Home);
  flow.LevelFail = fail;
}

// Makes one row of the result panel: the caption 140 left of the middle and the value 140 right of
// it, both at height `y`. The caption text is also the name of its object. Only the value, which
// starts at "0" and carries the counting effect, is returned for the flow to write to.
engine::Ref<engine::Text> Counter(engine::SceneObject& panel, const char* name, const char* caption, float y) {
  Label(panel, caption, caption, kCentre, {-140, y}, {260, 44}, 28);
  engine::Text* value = Label(panel, name, "0", kCentre, {140, y}, {200, 44}, 30);
  value->object().AddComponent<CounnterEffect>();
  return value;
}

// All the pictures are made on one spot, one for each award. Each is stored with its weapon and
// level, which is what tells the entries apart; no awards leave the helper's list empty.
void BuildGunAward(engine::SceneObject& panels, GamePlayHandler& flow, const std::vector<GunAward>& awards) {
  auto* award = Hidden(Panel(panels, "GunUnlockPanel", kDim));
  Label(*award, "Title", "NEW GUN UNLOCKED", kCentre, {0, 220}, {800, 80}, 48);
  auto* helper = award->AddComponent<GunUnlokHelper>();
  for (const GunAward& a : awards) {
    // Until the sprites come, the picture names the gun.
    std::string caption = a.name;
    // The parameter is unsigned because toupper is undefined for negative values, which a plain
    // char can hold for bytes beyond ASCII. "Rifle" becomes "RIFLE".
    std::ranges::transform(caption, caption.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    engine::Text* picture = Label(*award, a.image, caption, kCentre, {0, 40}, {400, 160}, 44);
    helper->gunImages.push_back({&picture->object(), a.weapon, a.level});
  }
  Button(*award, "Continue", "CONTINUE", kCentre, {0, -200}, flow, &GamePlayHandler::HideGunUnlockPanel);
  flow.LevelCompleteGunUnlockPanel = award;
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
  // The three buttons are stored as objects besides being bound, so that the flow can switch each
  // one on or off by itself.
  flow.btnHome = &Button(*panel, "Home", "HOME", kCentre, {-kButtonStep, -200}, flow, &GamePlayHandler::Home)->object();
  flow.btnRestart = &Button(*panel, "Restart", "REPLAY", kCentre, {0, -200}, flow, &GamePlayHandler::Replay)->object();
  flow.btnNext = &Button(*panel, "Next", "NEXT", kCentre, {kButtonStep, -200}, flow, &GamePlayHandler::Next)->object();
  flow.LevelComplete = panel;

  // A sibling of the result panel and not its child, so either can be shown or hidden without the
  // other.
  auto* rateUs = Hidden(Panel(panels, "RateUsPanel", kDim));
  Label(*rateUs, "Title", "Enjoying the game? Rate us!", kCentre, {0, 120}, {800, 80}, 40);
  Button(*rateUs, "Close", "LATER", kCentre, {0, -120}, flow, &GamePlayHandler::HideRateUsPanel);
  flow.rateUsPanel = rateUs;
}

// The background is fully opaque, unlike the dimmed panels, so nothing of the scene shows through
// while loading. The two scene names are plain strings and have to match the names the scenes are
// registered under.
void BuildLoadingScreen(engine::SceneObject& overlay, GamePlayHandler& flow) {
  auto* screen = Hidden(Panel(overlay, "LoadingScreen", {0.05f, 0.05f, 0.05f, 1}));
  auto* loader = screen->AddComponent<AsynLoadingScreen>();
  loader->MainMenuSceneName = "MainMenu";
  loader->GamePlaySceneName = "GamePlay";
  loader->LoadingFillImage = ui::FillBar(*screen, "Bar", kCentre, {0, -200}, {600, 20}, {0.3f, 0.8f, 0.3f, 1});
  loader->LoadingPercentageText = Label(*screen, "Status", "", kCentre, {0, -250}, {800, 40}, 26);
  loader->LoadingRotator =
      Box(*screen, "Spinner", kCentre, {0, 0}, {64, 64}, {1, 1, 1, 1})->GetComponent<engine::Image>();
  flow.LoadingScreen = screen;
}

// The intro: a camera over the start point, above and behind it, panning slowly across the place
// while the HUD is away; the copy's handler hands over to the objective when its time is up.
void RegisterCutScene(engine::Engine& engine, GamePlayHandler& flow) {
  // The function captures nothing and takes the engine from the scene it is given, so it does not
  // depend on this flow or this scene still being there when it runs.
  flow.cutScene = engine.templates().Register("CutScene", [](engine::Scene& scene) {
    engine::SceneObject* root = scene.CreateObject("CutScene");
    auto* handler = root->AddComponent<CutScenHandler>();
    engine::SceneObject* pan = root->CreateChild("Pan");
    // The parent turns and the camera below it keeps its own yaw of -15, so the two add up: at 6
    // degrees a second the view passes the start point's straight ahead after 2.5 seconds and goes
    // on to the other side.
    pan->AddComponent<AutoRotate>()->rotateDegreesPerSecond.value = {0, 6, 0};
    engine::SceneObject* eye = pan->CreateChild("CutSceneCamera");
    eye->transform.SetLocalEulerAngles({12, -15, 0}); // looking down a little, starting left
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->depth = 10; // drawn over the player's view while the intro lives
    camera->clearFlags = engine::CameraClear::Skybox;
    camera->fieldOfView = 60;
    // The mask has one bit for each layer. Shifting picks the bit of the first-person layer and
    // the complement clears that one alone, so the other layers stay visible.
    camera->cullingMask &= ~(1u << engine::kFirstPersonLayer); // the player's held gun is his own view's
    // The HUD roots are looked up when the intro starts (they are this scene's), and kept to
    // bring them back at its end, when a lookup would no longer see them.
    auto hidden = std::make_shared<std::vector<engine::Ref<engine::SceneObject>>>();
    // Both handlers hold the same list through the shared pointer: this one fills it and the end
    // handler empties it. A local vector would be gone by the time either of them runs.
    handler->onCutSceneStart.Add(*handler, [hidden, &engine = scene.engine()] {
      for (const char* name : {"HUD", "PlayerHUD"})
        if (engine::SceneObject* hud = engine.Find(name)) {
          // Only the roots that were found are remembered, so a scene without one of them needs no
          // special case.
          hud->SetActive(false);
          hidden->emplace_back(hud);
        }
    });
    handler->onCutSceneEnd.Add(*handler, [hidden] {
      // The test skips a root that went away during the intro. Clearing the list afterwards keeps
      // a second call from switching the HUD on again.
      for (const auto& hud : *hidden)
        if (hud) hud->SetActive(true);
      hidden->clear();
    });
    return root;
  });
}

// Copies the data file's values over the handler's defaults. Without a level record, as in a team
// match, totallTime keeps the value the handler came with.
void SetSceneValues(GamePlayHandler& flow, const MissionContent& content) {
  const MissionFlowSettings& s = content.flow;
  flow.GameWinCoins = s.gameWinCoins;
  flow.GameCompleteDelay = s.gameCompleteDelay;
  flow.GameFailDelay = s.gameFailDelay;
  flow.startDisplayDelay = s.startDisplayDelay;
  flow.gameTotallLevels = s.gameTotallLevels;
  flow.rateUsLevels = s.rateUsLevels;
  if (content.level) flow.totallTime = content.level->timeLimit;
}

// The records a mission needs must cover every level it can go on to.
void CheckLevelCount(const LevelTable& table, const MissionFlowSettings& flow, engine::data::Problems& problems) {
  // Only the number of records is compared, not their level numbers. With gameTotallLevels at 10,
  // a table of 9 records adds a problem, while 10 or more pass.
  if (static_cast<int>(table.levels.size()) < flow.gameTotallLevels)
    problems.push_back(
        fmt::format("{}: (top level): levels: {} records, but gameplay.json missionFlow.gameTotallLevels is {}",
                    LevelFileName(table.mode), table.levels.size(), flow.gameTotallLevels));
}
// The placement joins the flow: the kill target before the objective names it, the waves after
// START's own handlers; the record's line under the objective.
void WireLevel(const MissionFlowScene& built, Player_EnemyPosMode_LevelWise& placement, const LevelRecord& record) {
  ui::Bind(built.objective->onInit, placement, &Player_EnemyPosMode_LevelWise::GetTotallEnemiesToSpawn);
  ui::Bind(built.startButton->onClick, placement, &Player_EnemyPosMode_LevelWise::InitializeSpawning);
  // The line is a child of the objective panel, so it is shown and hidden with it; an empty text
  // makes no label at all.
  if (!record.levelStartingText.empty())
    Label(built.objective->object(), "LevelStartingText", record.levelStartingText, kCentre, {0, -110}, {900, 40}, 24);
}
} // namespace

engine::data::Result<MissionContent> LoadMissionContent(int mode, int level) {
  MissionContent content;
  engine::data::Problems problems;
  // The outcome is kept because the level count can only be checked against settings that were
  // really read; otherwise a broken gameplay.json would add a misleading second problem. The other
  // files are still read after a failure, so one run reports them all.
  const bool flowRead = engine::data::Collect(LoadMissionFlowSettings(), content.flow, problems);
  engine::data::Collect(LoadGunAwards(), content.awards, problems);
  LevelTable table;
  // A mode without level records skips this block and leaves content.level empty, which is no
  // problem in itself.
  if (HasLevelRecords(mode) && engine::data::Collect(LoadLevelTable(mode), table, problems)) {
    if (flowRead) CheckLevelCount(table, content.flow, problems);
    // Find points into the local table, so the record is copied into the content before the table
    // goes out of scope.
    if (const LevelRecord* record = table.Find(level))
      content.level = *record;
    else
      problems.push_back(fmt::format("{}: (top level): levels: no record for level {}", LevelFileName(mode), level));
  }
  if (!problems.empty()) return {std::nullopt, std::move(problems)};
  return {std::move(content), {}};
}

// Builds the flow object and its three canvases. The values come first because the HUD reads one
// of them; `built` collects what later builders need to join in.
MissionFlowScene BuildMissionFlow(engine::Scene& scene, const MissionContent& content) {
  MissionFlowScene built;
  auto* flowObject = scene.CreateObject("MissionFlow");
  auto* flow = flowObject->AddComponent<GamePlayHandler>();
  SetSceneValues(*flow, content);
  // Both points are made even when the level has no intro; they then simply keep the pose they
  // were created with.
  flow->cutScenePos1 = flowObject->CreateChild("CutScenePos1");
  flow->cutScenePos2 = flowObject->CreateChild("CutScenePos2");
  // The one intro point of the level stands for both: modes 1 and 3 read the first, mode 2 the second.
  if (content.level && content.level->cutScene)
    for (engine::SceneObject* pos : {flow->cutScenePos1.Get(), flow->cutScenePos2.Get()}) {
      // The record's position and yaw are set as a world pose. Only the yaw is taken from the
      // record, since the downward tilt belongs to the cut scene's own camera.
      pos->transform.SetPosition(content.level->cutScene->pos);
      pos->transform.SetEulerAngles({0, content.level->cutScene->yaw, 0});
    }
  RegisterCutScene(scene.engine(), *flow);
  if (content.teamDeathmatch) BuildMatchControlLayout(*flowObject, *flow);
  built.flow = flow;

  // The cut scene finds this canvas by the name "HUD", so renaming it would leave it standing over
  // the intro. The orders 0, 1 and 2 put the panels above the HUD and the loading screen above
  // both.
  auto* hud = ui::Canvas(scene, "HUD", 0);
  built.hud = hud;
  BuildHud(*hud, *flow);
  BuildRadio(*hud, *flow);
  auto* panels = ui::Canvas(scene, "Panels", 1);
  BuildObjectivePanel(*panels, *flow, built);
  BuildPauseAndFail(*panels, *flow);
  BuildLevelComplete(*panels, *flow);
  BuildGunAward(*panels, *flow, content.awards);
  auto* overlay = ui::Canvas(scene, "Overlay", 2);
  BuildLoadingScreen(*overlay, *flow);
  return built;
}

void BuildGamePlayScene(engine::SceneBuild& build, const GamePlaySetup& setup) {
  const GameManager& game = GameManager::Instance();
  // Quick play's levels are checkpoint levels under the level controller, without the mission flow.
  if (game.quickPlay && !game.TDMMode) return BuildCheckpointGamePlay(build, setup);
  auto content = LoadMissionContent(game.currentMode, game.currentLevelNumber);
  if (!content) return build.Refuse(std::move(content.problems));
  std::optional<LevelContent> level;
  // The level table is read a second time here, together with its place and props, because
  // LoadMissionContent keeps just the one record.
  if (HasLevelRecords(game.currentMode)) {
    auto loaded = LoadLevelContent(game.currentMode, game.currentLevelNumber);
    if (!loaded) return build.Refuse(std::move(loaded.problems));
    level = std::move(*loaded);
  }
  // The scene stays empty up to this point, so the refusals above leave nothing behind.
  BuildSoundManager(build.scene());
  // LoadMissionContent leaves this false. It has to be set before BuildMissionFlow, which adds the
  // control layout helper only when it is true.
  content->teamDeathmatch = game.TDMMode;
  const MissionFlowScene built = BuildMissionFlow(build.scene(), *content);
  // An empty level here means a mode without records, since a failed load has already returned.
  if (!level) return AddTeamDeathmatch(build, built, setup);
  const BuiltLevel placed = BuildLevel(build, *level, setup.navCacheFolder);
  FPSPlayer& player = SpawnPlayer(build.scene(), placed.placement->GetPlayerStandPos()->transform);
  // The player's start comes from the placement, and the placement needs the player, so it is
  // built without one and receives it here.
  placed.placement->player = &player.object();
  built.flow->fPSComponent = &player;
  InstallPlayerControls(build.scene(), *built.flow, player);
  RegisterDropTemplates(build.scene().engine());
  const EnemySceneParts enemies = InstallEnemies(build, built.flow, &player);
  if (!enemies.roster) return; // the enemy table was refused
  // BuildLevel has filled this list already, but WaveTemplates leaves out any kind whose template
  // is not registered when it is called. Looking again after InstallEnemies picks up the kinds
  // that were added since.
  placed.placement->enemies = WaveTemplates(build.scene().engine(), level->record().waveKinds);
  WireLevel(built, *placed.placement, level->record());
  // The bot reads the roster through a plain dereference, so this must stay below the check that
  // the roster exists.
  if (setup.autoplay) {
    bot::AddAutoplay(player, *built.flow, RosterTargets(*enemies.roster));
    // Whoever watches should know that no one is at the controls.
    Label(*built.hud, "AutoplayBadge", "AUTOPLAY", kTop, {0, -110}, {220, 36}, 24)->color = {1, 0.8f, 0.2f, 1};
  }
  InstallLevelBomb(build.scene(), *placed.placement, player);
}

} // namespace content
