/*
 * Builds the playing scene of the checkpoint game from its data files: level trees, player, HUD,
 * dialogs and bomb, all wired to one GamePlayManager and one UIManager. LoadCheckpointContent
 * checks the data of all modes before anything is created. BuildCheckpointGamePlay then sets up
 * sound, place and light, has BuildCheckpointLevels make the rest, and installs the enemies, whose
 * deaths come back through ReportLevelKill. The controller object stays inactive while the build
 * steps fill in the managers' fields, and several steps read what earlier ones stored there.
 * CheckpointOutcome later reads the result for the bot from the dialogs on show.
 */
#include "content/CheckpointLevelScene.h"

#include "audio/SoundManagerRig.h"
#include "behaviours/AutoDisable.h"
#include "bot/CheckpointErrand.h"
#include "content/EnemyScene.h"
#include "content/EnvironmentBuilder.h"
#include "content/EnvironmentLight.h"
#include "content/GamePlaySceneLevel.h"
#include "content/ModelKit.h"
#include "content/PlayerRig.h"
#include "content/TouchControls.h"
#include "content/UiKit.h"
#include "enemies/AI.h"
#include "enemies/EnemyRoster.h"
#include "enemies/EnemySpawn.h"
#include "levelcontrol/CheckpointPickup.h"
#include "levelcontrol/ESpawnerPoints.h"
#include "levelcontrol/EnemyInstantiatePosition.h"
#include "levelcontrol/GamePlayManager.h"
#include "levelcontrol/LevelStatistics.h"
#include "levelcontrol/SmartEnemySpawner.h"
#include "levelcontrol/TimerUI.h"
#include "levelcontrol/UIManager.h"
#include "levelflow/AutoEnableRandomeObject.h"
#include "levelflow/CalculateTime.h"
#include "modes/BombFuse.h"
#include "modes/BombHandler.h"
#include "modes/TimerUI_Bomb.h"
#include "modes/TimerUI_TDM.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Engine.h"
#include "platform/input/InputNames.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/RectTransform.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "state/GameManager.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>

namespace content {

namespace {
using ui::Box;
using ui::Button;
using ui::Label;
using ui::Panel;

using ui::kButtonStep;
using ui::kCentre;
using ui::kRight;
using ui::kTop;
using ui::kTopLeft;
using ui::kTopRight;
constexpr glm::vec4 kDim{0, 0, 0, 0.7f}, kPlate{0, 0, 0, 0.45f};
constexpr glm::vec4 kGold{1.f, 0.8f, 0.1f, 1.f};
// Modes with data of their own, numbered from 1. The game's mode can also be 4, the team match; it
// is clamped to 3 where data is looked up, and so plays in the place of mode 3.
constexpr int kModes = 3;
// Pickups lie on the layer rays ignore, so shots pass them; the trigger layer 12 would not do, as
// the player's capsule (layer 11) ignores it.
constexpr int kPickupLayer = 2;

// The records give yaw in degrees, while glm wants radians.
glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Returns its argument so that an object can be hidden in the very expression that creates it.
// Whatever is built under it afterwards is inactive in the scene too, until it is shown.
engine::SceneObject* Hidden(engine::SceneObject* o) {
  o->SetActive(false);
  return o;
}

// The position is set in world space once the object has its parent, so the records' coordinates
// hold as written even for points nested under a checkpoint.
engine::SceneObject* At(engine::SceneObject& parent, std::string name, glm::vec3 pos, float yaw = 0) {
  engine::SceneObject* o = parent.CreateChild(std::move(name));
  o->transform.SetPositionAndRotation(pos, Yaw(yaw));
  return o;
}

// ---- The levels -------------------------------------------------------------------------------

// A tall pole with a flag: where the fight moves next.
constexpr ModelPart kBeacon[] = {
    {.name = "Pole", .shape = ModelShape::Cylinder, .size = {0.08f, 3.f, 0.08f}, .at = {0, 1.5f, 0}},
    {.name = "Flag", .size = {0.9f, 0.5f, 0.03f}, .at = {0.45f, 2.7f, 0}, .paint = Paint::RedBand},
};

// These points carry flags for the kind of enemy, where AddWaves and AddPatrol hand over the
// template itself. At most one flag is true, and a kind outside the four leaves them all false.
void AddSpawns(engine::SceneObject& checkpoint, const Checkpoint& record) {
  for (const CheckpointSpawn& s : record.spawns) {
    auto* spawn = At(checkpoint, "EnemySpawn", s.pos, s.yaw)->AddComponent<EnemyInstantiatePosition>();
    spawn->spawnTime = s.delay;
    spawn->isPistol = s.kind == CheckpointKind::Pistol;
    spawn->isShotgun = s.kind == CheckpointKind::Shotgun;
    spawn->isBomb = s.kind == CheckpointKind::Bomber;
    spawn->isRandom = s.kind == CheckpointKind::Random;
  }
}

void AddWaves(engine::SceneObject& checkpoint, const CheckpointWaves& waves,
              const std::vector<engine::Template>& kinds) {
  engine::SceneObject* holder = checkpoint.CreateChild("WaveSpawner");
  auto* spawner = holder->AddComponent<ESpawnerPoints>();
  // The kind's number is the index into the template list, so CheckpointKind must keep the order
  // in which the list was filled (LevelEnemyKinds follows kEnemyKindNames), and the list needs an
  // entry for each kind the data uses.
  for (CheckpointKind kind : waves.kinds) spawner->ObjectsToSpawn.push_back(kinds[static_cast<size_t>(kind)]);
  for (const CheckpointWavePoint& p : waves.points) {
    spawner->SpawnPoints.emplace_back(At(*holder, "Point", p.pos));
    // Pushed in step with SpawnPoints, so entry i of one list belongs to entry i of the other;
    // skipping a point in one would give later points the wrong hunt setting.
    spawner->enemyInitValues.push_back({.waypointGroup = {}, .firstWaypoint = 1, .huntPlayer = p.hunt});
  }
  spawner->positionBasedInst = true;
  spawner->useSpawnInOneWave = true;
  spawner->spawnInOneWave = waves.perWave;
  spawner->maxtoSpawn = waves.max;
  spawner->spawndelay = waves.delay;
}

void AddPatrol(engine::SceneObject& checkpoint, const CheckpointPatrol& patrol,
               const std::vector<engine::Template>& kinds, const std::string& tag) {
  auto* spawner = At(checkpoint, "PatrolSpawner", patrol.pos)->AddComponent<SmartEnemySpawner>();
  spawner->ObjectToSpawn = kinds[static_cast<size_t>(patrol.kind)];
  // This has to be the tag the spawned enemies wear. Both come from the same EnemyKinds, whose
  // templates put the tag on each enemy as it is built.
  spawner->ObjectToSpawnTag = tag;
  spawner->enemyInWave = patrol.keepAlive;
  spawner->MaxenemiesToSpawn = patrol.max;
  spawner->radiun = patrol.radius;
  spawner->timeSpawn = patrol.delay;
}

engine::SceneObject* BuildCheckpoint(engine::SceneObject& level, const Checkpoint& record, int index,
                                     const std::vector<engine::Template>& kinds, const std::string& tag) {
  // Hidden before any spawner is added, so the spawners stay inactive until the checkpoint itself
  // is switched on. The index counts from 0 and is padded to two digits: the fourth checkpoint is
  // Checkpoint_03.
  engine::SceneObject* checkpoint = Hidden(At(level, fmt::format("Checkpoint_{:02}", index), record.pos));
  BuildModel(*checkpoint, "Beacon", kBeacon);
  AddSpawns(*checkpoint, record);
  // Waves and patrol are independent extras; a checkpoint may have both, one or neither beside its
  // fixed spawns.
  if (record.waves) AddWaves(*checkpoint, *record.waves, kinds);
  if (record.patrol) AddPatrol(*checkpoint, *record.patrol, kinds, tag);
  return checkpoint;
}

// The level's pickups, each a small box on a trigger that hands it to the level controller.
void BuildPickups(engine::SceneObject& level, const LevelRecord& record) {
  // Painted Uniform so that one part list serves all kinds of pickup: the options given to
  // BuildModel below say which paint Uniform stands for.
  static constexpr ModelPart kBox[] = {
      {.name = "Box", .size = {0.3f, 0.3f, 0.3f}, .at = {0, 0.15f, 0}, .paint = Paint::Uniform}};
  // Indexed by the pickup kind's number, so a new kind needs a paint here, in the place its number
  // gives.
  static constexpr Paint kPaints[] = {Paint::Glass, Paint::BlueGrey, Paint::Olive};
  for (const LevelPickup& p : record.pickups) {
    engine::SceneObject* o = At(level, "Pickup", p.pos);
    o->SetLayer(kPickupLayer);
    BuildModel(*o, "Model", kBox, {.uniform = kPaints[static_cast<size_t>(p.kind)]});
    auto* volume = o->AddComponent<engine::BoxCollider>();
    volume->SetSize({1, 1.5f, 1});
    volume->SetTrigger(true);
    // The kind crosses from the data's enum to the component's by number, so the two enums must
    // list their values in the same order. The leading colons pick the component from the global
    // namespace.
    o->AddComponent<::CheckpointPickup>()->kind = static_cast<::CheckpointPickup::Kind>(p.kind);
  }
}

void BuildLevel(engine::SceneObject& mode, const LevelRecord& record, const LevelCheckpoints& chain,
                const std::vector<engine::Template>& kinds, const std::string& tag) {
  // The level is hidden from the start, so its checkpoints, start point and pickups come to life
  // only with the level.
  engine::SceneObject* level = Hidden(mode.CreateChild(fmt::format("L{:02}", record.level)));
  auto* stats = level->AddComponent<LevelStatistics>();
  stats->StartingPlayerPosition = At(*level, "StartPoint", record.start.pos, record.start.yaw);
  for (size_t i = 0; i < chain.checkpoints.size(); ++i) {
    stats->Checkpoints.emplace_back(BuildCheckpoint(*level, chain.checkpoints[i], static_cast<int>(i), kinds, tag));
    // Grows together with Checkpoints, so one index gives both a checkpoint and the kills it asks
    // for.
    stats->NumberOfEnemies.push_back(chain.checkpoints[i].kills);
  }
  stats->NumberOfCheckpoints = static_cast<int>(chain.checkpoints.size());
  stats->NumberOfenemies = chain.enemies();
  // The cast cuts off any fraction of a second: a limit of 90.5 would become 90.
  stats->TimeTarget = static_cast<int>(record.timeLimit);
  BuildPickups(*level, record);
}

// LevelContainer: child k the levels of mode k + 1; in each, child n is level n (child 0 is none).
engine::SceneObject* BuildLevelContainer(engine::Scene& scene, const CheckpointContent& content,
                                         const std::vector<engine::Template>& kinds, const std::string& tag) {
  engine::SceneObject* container = scene.CreateObject("LevelContainer");
  for (int m = 0; m < kModes; ++m) {
    engine::SceneObject* mode = Hidden(container->CreateChild(fmt::format("Mode{}", m + 1)));
    // The empty L00 takes child index 0, so that level 1 lands on index 1. The match of index and
    // level number also needs the records to run from 1 in order without gaps. A record without a
    // chain adds no child and would shift those behind it, which is why LoadCheckpointContent
    // refuses such data.
    Hidden(mode->CreateChild("L00"));
    for (const LevelRecord& record : content.records[static_cast<size_t>(m)].levels)
      if (const LevelCheckpoints* chain = content.chains[static_cast<size_t>(m)].Find(record.level))
        BuildLevel(*mode, record, *chain, kinds, tag);
  }
  return container;
}

// ---- Environment variants -------------------------------------------------------------------

// The evening light of a place: a low orange sun, a deeper sky, the fog drawn in.
engine::Atmosphere Dusk(engine::Atmosphere a) {
  // Works on its own copy, so the caller's daylight stays as it was. Sun height and colours are
  // set outright, while brightness and fog are scaled, which keeps the differences between places:
  // fog ending at 200 now ends at 140.
  a.sunElevation = 12;
  a.sunIntensity *= 0.7f;
  a.sunLight = {1, 0.62f, 0.38f, 1};
  a.sky.zenith = {0.16f, 0.2f, 0.38f, 1};
  a.sky.horizon = {0.86f, 0.5f, 0.32f, 1};
  a.sky.sunColor = {1, 0.55f, 0.3f, 1};
  a.ambientSky *= 0.6f;
  a.ambientGround *= 0.6f;
  a.fogEnd *= 0.7f;
  return a;
}

// Environment[env]: the light of the chosen time of day over the place (entry 0 unused).
void RegisterEnvironments(engine::Engine& engine, GamePlayManager& manager, engine::SceneObject& root,
                          const engine::Atmosphere& day) {
  // An empty first entry in both lists puts Day at index 1 and Dusk at 2, and keeps each light at
  // the same index as its position object.
  manager.Environment.emplace_back();
  manager.EnvironmentPos.emplace_back();
  const std::pair<const char*, engine::Atmosphere> variants[] = {{"Day", day}, {"Dusk", Dusk(day)}};
  for (const auto& [name, atmosphere] : variants) {
    // This only registers a recipe; the sun is made when the template is built. By then the
    // variants array is gone, so the lambda carries its own copy of the atmosphere.
    manager.Environment.push_back(engine.templates().Register(
        fmt::format("Environment{}", name), [atmosphere = atmosphere](engine::Scene& scene) {
          engine::SceneObject* sun = scene.CreateObject("Sun");
          sun->AddComponent<engine::Light>()->type = engine::LightType::Directional;
          sun->AddComponent<EnvironmentLight>()->atmosphere = atmosphere;
          return sun;
        }));
    manager.EnvironmentPos.emplace_back(root.CreateChild(fmt::format("EnvironmentPos{}", name)));
  }
}

// ---- HUD ------------------------------------------------------------------------------------

engine::Text* Counter(engine::SceneObject& parent, const char* name, const char* caption, glm::vec2 at) {
  // The caption is fixed text, so the caller gets just the number's label back. The number stands
  // 28 units below its caption: a caption at -20 puts it at -48.
  Label(parent, std::string(name) + "Caption", caption, kTopLeft, at, {120, 30}, 18);
  return Label(parent, name, "0", kTopLeft, at + glm::vec2(0, -28), {120, 36}, 28);
}

void BuildStatus(engine::SceneObject& hud, GamePlayManager& manager) {
  engine::SceneObject* plate = Box(hud, "Status", kTop, {-330, -55}, {360, 100}, kPlate); // clear of the rain switch
  manager.levelnotext = Label(*plate, "LevelNo", "", kTopLeft, {70, -20}, {140, 30}, 22);
  manager.Enemycounter = Counter(*plate, "Kills", "KILLS", {200, -20});
  manager.EnemyTotalSpawn = Counter(*plate, "Enemies", "OF", {300, -20});
  manager.coins = Label(hud, "Coins", "0", kTopRight, {-110, -40}, {200, 40}, 28);
  manager.coins->color = kGold;
}

void BuildTimers(engine::SceneObject& hud, GamePlayManager& manager, CalculateTime& elapsed) {
  elapsed.timertxt = Label(hud, "Elapsed", "00 : 00", kTop, {0, -40}, {200, 40}, 26);
  // Hiding the bar also hides the countdown inside it, since the text is its child. The elapsed
  // time above it is a separate clock and stays on show.
  engine::SceneObject* bar = Hidden(Box(hud, "TimeBar", kTop, {0, -90}, {220, 50}, {0.4f, 0, 0, 0.6f}));
  engine::Text* countdown = Label(*bar, "Countdown", "00 : 00", kCentre, {0, 0}, {220, 50}, 34);
  auto* timer = countdown->object().AddComponent<TimerUI>();
  timer->timertxt = countdown;
  // The countdown is held back twice, by the hidden bar and by the disabled timer; showing the bar
  // alone would not start the time running.
  timer->SetEnabled(false); // mode 3 switches it on
  manager.timebar = bar;
  // CheckpointOutcome also reads this timer, to tell a level lost on time from one lost otherwise.
  manager.timeui = timer;
}

// The level controller's match clock, in a team match (mode 4) only: its end loses the level.
void BuildMatchClock(engine::SceneObject& hud, GamePlayManager& manager) {
  // Takes the same spot and size as the TimeBar. The two do not collide because that one serves
  // mode 3 and this one is built in mode 4 alone.
  engine::SceneObject* plate = Box(hud, "MatchClock", kTop, {0, -90}, {220, 50}, {0.4f, 0, 0, 0.6f});
  engine::Text* clock = Label(*plate, "Time", "02 : 30", kCentre, {0, 0}, {220, 50}, 34);
  auto* timer = clock->object().AddComponent<TimerUI_TDM>();
  timer->timertxt = clock;
  ui::Bind(timer->onTimeUp, manager, &GamePlayManager::LoseLevel);
}

// The player's HUD buttons serve the level controller here: the injection and the drink go through
// it, the grenade stays the inventory's throw; their counts and none-left notices are its own.
void BuildConsumables(engine::SceneObject& hud, GamePlayManager& manager, FPSPlayer& player) {
  // Replaces the button's listeners instead of adding to them, so that a press is served by the
  // manager alone and not also by whatever the button was wired to before. A button the player
  // does not have is skipped.
  const auto serve = [&manager](const engine::Ref<engine::Button>& button, void (GamePlayManager::*use)()) {
    if (!button) return;
    button->onClick.Clear();
    ui::Bind(button->onClick, manager, use);
  };
  serve(player.injectionbtn, &GamePlayManager::UseHealth);
  serve(player.drinkbtn, &GamePlayManager::UseDrink);
  manager.playertotalHealth = player.injectionText;
  // Two of the manager's fields share one label here, so a text written through either shows in
  // the same place.
  manager.playertotalDrink = manager.drink = player.drinkText;
  manager.grenade = player.grenadeAmmoText;
  manager.healthinfo = player.noinjectionPopUP;
  manager.drinkinfo = player.noDrinkPopUP;
  // The bar is built as a child of the drink button, so without that button there is none and
  // manager.drinkbar keeps its earlier value.
  if (player.drinkbtn)
    manager.drinkbar =
        ui::FillBar(player.drinkbtn->object(), "DrinkBar", {0.5f, 0.f}, {0, -8}, {70, 6}, {0.3f, 0.7f, 1, 1});
  engine::SceneObject* effect = Hidden(Panel(hud, "HealthEffect", {0.3f, 1, 0.4f, 0.18f}));
  // The tint is there to be seen and takes no part in raycasts, so touches go through it to what
  // lies beneath.
  effect->GetComponent<engine::Image>()->raycastTarget = false;
  manager.healthEffect = effect;
  // The box is what is hidden, while the field holds the text inside it; the text shows once the
  // box is active.
  manager.RespawnText = Label(*Hidden(Box(hud, "Respawn", kCentre, {0, 0}, {600, 80})), "Text", "RESPAWNING", kCentre,
                              {0, 0}, {600, 80}, 40);
}

engine::SpritePtr AutoFireSprite(const char* name, float bright) {
  // The function returns brightness and opacity for a point: opaque inside the unit circle, clear
  // outside, which makes a disc of the square image. At (0.6, 0.6) the sum is 0.72 and the point
  // shows; at (0.8, 0.8) it is 1.28 and it does not.
  return ui::ShadedSprite(name, 32,
                          [bright](float x, float y) { return glm::vec2(bright, x * x + y * y < 1 ? 1.f : 0.f); });
}

// A round button at the top right of the controls, whole on the screen.
engine::Button* CornerButton(engine::SceneObject& controls, const char* name, const char* caption, float y) {
  constexpr glm::vec2 kSize{88, 88};
  engine::Button* button = ui::Button(controls, name, caption, kTopRight, {-64, y});
  button->object().GetComponent<engine::RectTransform>()->sizeDelta = kSize;
  // Relies on ui::Button having made a first child with a RectTransform; it gets the same square
  // size as the button itself.
  button->object().transform.GetChild(0)->object().GetComponent<engine::RectTransform>()->sizeDelta = kSize;
  button->object().GetComponent<engine::Image>()->sprite = AutoFireSprite(name, 1);
  return button;
}

// The player's controls: the touch layout he chose, the pause button and the auto-fire switch.
void BuildControls(engine::SceneObject& hud, GamePlayManager& manager, UIManager& dialogs) {
  // The setting is read once while the scene is built, so a change takes effect here with the next
  // build.
  const bool inverted = GameManager::Instance().IsInvertControle();
  engine::SceneObject* controls = Panel(hud, inverted ? "InvertedControls" : "NormalControls");
  BuildTouchControls(*controls, inverted);
  // Pause and AutoFire are children of the controls, so they vanish with them whenever the
  // controls are switched off, as during the defuse.
  ui::Bind(CornerButton(*controls, "Pause", "II", -110)->onClick, dialogs, &UIManager::Pause);
  engine::Button* autoFire = CornerButton(*controls, "AutoFire", "AUTO", -210);
  ui::Bind(autoFire->onClick, manager, &GamePlayManager::AutoFiring);
  manager.btnAutoFireImage = autoFire->object().GetComponent<engine::Image>();
  // Index 0 is the bright sprite for on, index 1 the dimmed one for off. The button itself starts
  // out with a bright one.
  manager.autoFireSprites = {AutoFireSprite("AutoFireOn", 1), AutoFireSprite("AutoFireOff", 0.45f)};
  // Goes through direct children alone, so a fire button counts only when it lies straight under
  // the controls. There may be several of that name, and all are collected.
  for (int i = 0; i < controls->transform.childCount(); ++i)
    if (engine::SceneObject& child = controls->transform.GetChild(i)->object(); child.name() == engine::input::kFire)
      manager.shootingbtn.emplace_back(&child);
  // The defuse bar goes through this list to take the controls away, so any further control layout
  // has to be added here as well.
  manager.FPSController.emplace_back(controls);
}

// ---- Dialogs --------------------------------------------------------------------------------

engine::SceneObject* Dialog(engine::SceneObject& panels, const char* name, const char* title) {
  // The dialog is hidden before it is filled, so titles, lines and buttons added later do not
  // flash up during the build.
  engine::SceneObject* dialog = Hidden(Panel(panels, name, kDim));
  Label(*dialog, "Title", title, kCentre, {0, 200}, {900, 80}, 56)->color = kGold;
  return dialog;
}

// Builds a caption and a value side by side and returns the value's label, which the manager keeps
// to write the result into.
engine::Text* ResultLine(engine::SceneObject& dialog, const char* name, const char* caption, float y) {
  Label(dialog, std::string(name) + "Caption", caption, kCentre, {-120, y}, {260, 44}, 28);
  return Label(dialog, name, "0", kCentre, {140, y}, {200, 44}, 30);
}

void BuildDialogs(engine::SceneObject& panels, GamePlayManager& manager, UIManager& dialogs) {
  engine::SceneObject* pause = Dialog(panels, "PauseDialouge", "PAUSED");
  Button(*pause, "Resume", "RESUME", kCentre, {0, 60}, dialogs, &UIManager::Resume);
  Button(*pause, "Restart", "RESTART", kCentre, {0, -20}, dialogs, &UIManager::Restart);
  Button(*pause, "Menu", "MENU", kCentre, {0, -100}, dialogs, &UIManager::Menu);
  dialogs.PauseDialouge = pause;

  dialogs.WinPreDialouge = Dialog(panels, "WinPreDialouge", "AREA SECURED");
  // A win has three objects: the AREA SECURED panel, this banner and the dialog below, which alone
  // carries buttons. CheckpointOutcome takes any of them being on show as won, so a further stage
  // of winning would have to be added there too.
  dialogs._winnerwinner =
      Hidden(&Label(panels, "WinnerBanner", "MISSION ACCOMPLISHED", kCentre, {0, 120}, {900, 90}, 60)->object());

  engine::SceneObject* win = Dialog(panels, "WinDialouge", "LEVEL COMPLETE");
  manager.levelcompletescore = ResultLine(*win, "Score", "Coins", 90);
  manager.levelcompletekill = ResultLine(*win, "Kills", "Kills", 40);
  manager.levelcompleteheadshot = ResultLine(*win, "HeadShots", "Head shots", -10);
  Button(*win, "NextLevel", "NEXT", kCentre, {kButtonStep, -160}, dialogs, &UIManager::NextLevel);
  Button(*win, "Restart", "RESTART", kCentre, {0, -160}, dialogs, &UIManager::Restart);
  Button(*win, "Menu", "MENU", kCentre, {-kButtonStep, -160}, dialogs, &UIManager::Menu);
  dialogs.WinDialouge = win;

  // Has no NEXT button, unlike the win dialog: a lost level can be restarted or left.
  engine::SceneObject* lose = Dialog(panels, "LoseDialouge", "MISSION FAILED");
  Button(*lose, "Restart", "RESTART", kCentre, {0, 0}, dialogs, &UIManager::Restart);
  Button(*lose, "Menu", "MENU", kCentre, {0, -80}, dialogs, &UIManager::Menu);
  dialogs.LoseDialouge = lose;
}

// ---- The bomb -------------------------------------------------------------------------------

engine::SceneObject* ChildNamed(engine::SceneObject* parent, std::string_view name) {
  // A null parent gives null, so lookups can be nested without a test in between: when the mode is
  // not found, the search for a level inside it simply finds nothing. Just the direct children are
  // compared.
  for (int i = 0; parent && i < parent->transform.childCount(); ++i)
    if (engine::SceneObject& child = parent->transform.GetChild(i)->object(); child.name() == name) return &child;
  return nullptr;
}

// The radio of the checkpoint game only ever sends the player to the bomb.
AutoEnableRandomeObject* BuildRadio(engine::SceneObject& hud) {
  engine::SceneObject* radio = Hidden(Box(hud, "RadioPopUp", kTopLeft, {260, -200}, {480, 120}, kDim));
  auto* popUp = radio->AddComponent<AutoEnableRandomeObject>();
  popUp->objecttoEnable.emplace_back(
      &Label(*radio, "Message", "Command here: keep pushing, soldier.", kCentre, {0, 0}, {460, 100}, 24)->object());
  // The alert fills the same spot of the box as the message above, so showing both at once would
  // print one over the other.
  popUp->bombDiffuseAlertText =
      &Label(*radio, "BombAlert", "Area clear! Find the bomb and DEFUSE it!", kCentre, {0, 0}, {460, 100}, 24)
           ->object();
  return popUp;
}

// The alarm that sounds while the bomb is out.
engine::SceneObject* BuildAlarm(engine::SceneObject& root) {
  engine::SceneObject* alarm = Hidden(root.CreateChild("BombAlarm"));
  auto* source = alarm->AddComponent<engine::AudioSource>();
  source->loop = true;
  // The object starts inactive, so switching it on is what starts the sound, and the loop carries
  // it on until the object is switched off again.
  source->playOnEnable = true;
  source->volume = 0.5f;
  // Without an audio system the source gets no clip, and the alarm object can still be switched on
  // and off.
  if (const engine::AudioSystem* audio = engine::AudioSystem::Of(root.engine()))
    source->clip = audio->clips().Get(engine::clipnames::kAlert);
  return alarm;
}

// The defuse seen from over the player's head: a camera looking down at the bomb before him, drawn
// over his own view once the bomb is defused.
engine::SceneObject* BuildDefuseView(engine::Scene& scene) {
  engine::SceneObject* view = Hidden(scene.CreateObject("BombDefuseView"));
  engine::SceneObject* eye = view->CreateChild("Camera");
  // The eye is set relative to the view object, so placing and turning that object brings the
  // camera along. It stands 1.2 behind the object at the same height, so the height above the bomb
  // has to come from where the view is put.
  eye->transform.SetLocalPosition({0, 0, -1.2f});
  eye->transform.SetLocalEulerAngles({50, 0, 0});
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->depth = 10;
  camera->clearFlags = engine::CameraClear::Skybox;
  camera->fieldOfView = 60;
  return view;
}

// The hold bar of the defuse: the button starts it, the player's controls go until it ends.
BombHandler* BuildDefuseBar(engine::SceneObject& hud, GamePlayManager& manager, const BombSite& site) {
  engine::SceneObject* panel = Hidden(Box(hud, "DefuseBar", kCentre, {0, -70}, {420, 70}, kPlate));
  // The handler sits on an object of its own next to the panel. On the hidden panel it would be
  // inactive along with it.
  auto* handler = hud.CreateChild("BombHandler")->AddComponent<BombHandler>();
  handler->bombPanel = panel;
  handler->diffusingText = &Label(*panel, "Defusing", "DEFUSING...", kTop, {0, -18}, {400, 30}, 24)->object();
  handler->bombSlider = ui::FillBar(*panel, "Bar", {0.5f, 0.f}, {0, 16}, {380, 14}, {0.3f, 1, 0.4f, 1});
  // Added beside the listener BuildFuse put on the button, so one press both tells the fuse and
  // starts the hold bar.
  site.defuseButton->onClick.Add(
      *handler, [handler = engine::Ref<BombHandler>(handler), manager = engine::Ref<GamePlayManager>(&manager)] {
        // A press does nothing once the level is decided, so the bar cannot start after a win or a
        // loss.
        if (!handler || !manager || manager->levelOver()) return;
        handler->ShowBombPlanting(false);
        handler->BombButtonCall(false);
        // The list is read at the press and not while wiring, so controls added to it later are
        // switched off as well.
        for (const auto& controls : manager->FPSController)
          if (controls) controls->SetActive(false);
      });
  // A completed hold is what reports the defuse to the level controller; the press of the button
  // by itself does not.
  ui::Bind(handler->onDiffuseComplete, manager, &GamePlayManager::BombDefuse);
  return handler;
}

// The bomb of the chosen level, when it is a bomb level: out when its chain is passed, defused by
// the hold bar, its countdown or fuse running out losing the level.
std::optional<BombSite> BuildBomb(engine::Scene& scene, const CheckpointContent& content, GamePlayManager& manager,
                                  UIManager& dialogs, FPSPlayer& player, engine::SceneObject& hud,
                                  engine::SceneObject& panels) {
  const GameManager& game = GameManager::Instance();
  // Compares the unclamped mode, so mode 4 gets no bomb although it borrows the data of mode 3.
  if (game.currentMode != 3) return std::nullopt;
  // The array starts at 0, so mode 3 lies at index 2.
  const LevelRecord* record = content.records[2].Find(game.currentLevelNumber);
  // Found by the names BuildLevelContainer gave: level 7 is LevelContainer, Mode3, L07. A change
  // of naming there must be repeated here, or the bomb is quietly left out.
  engine::SceneObject* level =
      ChildNamed(ChildNamed(manager.LevelContainer.Get(), "Mode3"), fmt::format("L{:02}", game.currentLevelNumber));
  if (!record || !record->bomb || !level) return std::nullopt;
  // As a child of its level the bomb needs two things to appear: the level must be active and the
  // bomb itself switched on.
  engine::SceneObject* bomb = Hidden(At(*level, "Bomb", record->bomb->pos, record->bomb->yaw));
  // With BombDefuser::Scene the inventory's defuse is not bound to the button, which leaves the
  // press to the fuse and to the hold bar added below.
  BombSite site = InstallBombDefuse(scene, *bomb, player, BombDefuser::Scene);
  // Lets the fuse ask at any time whether the level is already over; if the manager is gone the
  // answer is no.
  site.fuse->levelDecided = [manager = engine::Ref<GamePlayManager>(&manager)] {
    return manager && manager->levelOver();
  };
  BuildDefuseBar(hud, manager, site);
  // A blast ends the level the same way as the player's death. The weapon was stored by
  // WirePlayer, which therefore has to run before this.
  if (manager.playerweapon) ui::Bind(manager.playerweapon->onBombFailed, manager, &GamePlayManager::playerdead);
  manager.bombtoEnable = bomb;
  manager.bombFuse = site.fuse;
  manager.BombTimer = site.countdown;
  manager.roggerAlertPopUp = BuildRadio(hud);
  manager._bombDefuseModel = BuildDefuseView(scene);
  engine::Text* defused = Label(panels, "BombDefused", "BOMB DEFUSED", kCentre, {0, 120}, {900, 90}, 60);
  defused->color = {0.4f, 1, 0.5f, 1};
  manager._bombDefuseSuccessIMG = Hidden(&defused->object());
  dialogs.Bombdefusealertsound = BuildAlarm(manager.object());
  return site;
}

// ---- The player -----------------------------------------------------------------------------

void WirePlayer(GamePlayManager& manager, UIManager& dialogs, FPSPlayer& player) {
  // Passes the player's parts to the manager, so later build steps can take them from there. It
  // runs right after the player is spawned and before the controller wakes.
  manager.Player = &player.object();
  manager.playerweapon = player.object().GetComponentInChildren<engine::WeaponInventory>(true);
  manager.healthbar = player.healthBar;
  if (player.crosshairUiImage) manager.crosshair = &player.crosshairUiImage->object();
  // The player's death is handed on to the level controller, which decides what it means for the
  // level.
  player.onDie.Add(manager, [target = &manager] { target->playerdead(); });
  if (auto* input = player.object().GetComponent<InputControl>())
    ui::Bind(input->onBackKey, dialogs, &UIManager::BackKey);
}

// The time of day brings its own sun (Environment[env]), so the place's stays dark.
void HandLightToTimeOfDay(engine::Scene& scene) {
  // Finds the place's sun by names alone, Environment and then Sun, so AddEnvironment must have
  // run before and a renamed object would stay lit. The suns of the time-of-day templates are made
  // later and as scene objects of their own, so they are not touched.
  for (const auto& root : scene.roots())
    if (root->name() == "Environment")
      for (int i = 0; i < root->transform.childCount(); ++i)
        if (engine::SceneObject& child = root->transform.GetChild(i)->object(); child.name() == "Sun")
          child.SetActive(false);
}

} // namespace

engine::data::Result<CheckpointContent> LoadCheckpointContent() {
  CheckpointContent content;
  // Problems of all modes are gathered before giving up, so one run reports them together instead
  // of stopping at the first bad file.
  engine::data::Problems problems;
  for (int m = 1; m <= kModes; ++m) {
    const size_t i = static_cast<size_t>(m - 1);
    const bool records = engine::data::Collect(LoadLevelTable(m), content.records[i], problems);
    const bool chains = engine::data::Collect(LoadCheckpoints(m), content.chains[i], problems);
    // The place's name comes out of the level table, so it is loaded only when that table could be
    // read.
    if (records) engine::data::Collect(LoadEnvironment(content.records[i].environment), content.places[i], problems);
    // The check below compares the two tables, so it needs both of them whole.
    if (!records || !chains) continue;
    for (const LevelRecord& level : content.records[i].levels)
      if (!content.chains[i].Find(level.level))
        problems.push_back(fmt::format("{}: levels[level={}]: checkpoints: missing (quick play plays every level)",
                                       LevelFileName(m), level.level));
  }
  // One bad mode refuses the content of all, even if the mode about to be played is fine.
  if (!problems.empty()) return {std::nullopt, std::move(problems)};
  return {std::move(content), {}};
}

void ReportLevelKill() {
  GamePlayManager* manager = GamePlayManager::instance.Get();
  // A death outside a running checkpoint game finds no controller and counts for nothing.
  if (!manager) return;
  // The level's own count goes up before the manager is told, so the manager's step runs with the
  // new count in place.
  if (manager->LevelMg) manager->LevelMg->UpdateKillCount();
  manager->AddEnemy_2();
}

// Wraps each enemy template in one that also sets the tag the spawners use. The templates are
// listed in the order of kEnemyKindNames, which is the order AddWaves and AddPatrol index by.
EnemyKinds LevelEnemyKinds(engine::Engine& engine) {
  EnemyKinds kinds;
  for (std::string_view kind : kEnemyKindNames)
    kinds.templates.push_back(engine.templates().Register(
        "LevelEnemy/" + std::string(kind),
        [&engine, name = enemies::EnemyTemplateName(kind), tag = kinds.tag](engine::Scene& scene) {
          // The inner template is looked up when an enemy is built, not here, so it may be
          // registered after this call, as long as that happens before the first spawn. An unknown
          // name gives null instead of an enemy.
          const engine::Template& enemy = engine.templates().Find(name);
          engine::SceneObject* root = enemy ? enemy.build(scene) : nullptr;
          if (root) root->SetTag(tag);
          return root;
        }));
  return kinds;
}

CheckpointScene BuildCheckpointLevels(engine::Scene& scene, const CheckpointContent& content,
                                      const EnemyKinds& enemies) {
  const GameManager& game = GameManager::Instance();
  // Keeps the index into the content within its three modes: mode 4 becomes 3 and reads entry 2,
  // and a mode of 0 becomes 1.
  const int mode = std::clamp(game.currentMode, 1, kModes);
  const EnvironmentData& place = content.places[static_cast<size_t>(mode - 1)];
  engine::Engine& engine = scene.engine();

  engine::SceneObject* root = scene.CreateObject("LevelController");
  root->SetActive(false); // woken once everything it refers to stands
  root->AddComponent<engine::AudioSource>();
  auto* manager = root->AddComponent<GamePlayManager>();
  auto* dialogs = root->AddComponent<UIManager>();
  auto* elapsed = root->AddComponent<CalculateTime>();
  // Counts the levels of the clamped mode, so in mode 4 the number is that of mode 3.
  dialogs->gameTotallLevels = static_cast<int>(content.records[static_cast<size_t>(mode - 1)].levels.size());
  manager->Enemies = enemies.templates;
  RegisterEnvironments(engine, *manager, *root, place.atmosphere);
  manager->LevelContainer = BuildLevelContainer(scene, content, manager->Enemies, enemies.tag);

  FPSPlayer& player = SpawnPlayer(scene, root->transform);
  WirePlayer(*manager, *dialogs, player);
  // The canvases are numbered so that the dialogs, at 2, lie over the level HUD at 1; the bomb's
  // HUD takes 0.
  engine::SceneObject* hud = ui::Canvas(scene, "LevelHUD", 1);
  BuildStatus(*hud, *manager);
  BuildTimers(*hud, *manager, *elapsed);
  // Asks for the raw mode, since the clamped one can no longer tell mode 4 from mode 3.
  if (game.currentMode == 4) BuildMatchClock(*hud, *manager);
  BuildConsumables(*hud, *manager, player);
  BuildControls(*hud, *manager, *dialogs);
  engine::SceneObject* panels = ui::Canvas(scene, "LevelDialogs", 2);
  // Comes after the container, the player wiring and the controls, because it looks up the level
  // by name, uses the stored weapon and draws into both canvases.
  std::optional<BombSite> bomb = BuildBomb(scene, content, *manager, *dialogs, player, *hud, *panels);
  BuildDialogs(*panels, *manager, *dialogs);
  root->SetActive(true);
  return {manager, dialogs, bomb};
}

bot::Outcome CheckpointOutcome() {
  const UIManager* dialogs = UIManager::instance.Get();
  // Before the dialogs exist there is nothing to judge by, and the bot simply plays on.
  if (!dialogs) return bot::Outcome::Playing;
  const auto shown = [](const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); };
  // Winning is tested first, so if a winning and a losing dialog were ever up together the result
  // would be Won.
  if (shown(dialogs->WinPreDialouge) || shown(dialogs->_winnerwinner) || shown(dialogs->WinDialouge))
    return bot::Outcome::Won;
  if (!shown(dialogs->LoseDialouge)) return bot::Outcome::Playing;
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  // Asks the TimeBar's timer alone whether time ran out. The match clock of mode 4 is a different
  // component that is not consulted here.
  return manager && manager->timeui && manager->timeui->addd ? bot::Outcome::Timeout : bot::Outcome::Lost;
}

void BuildCheckpointGamePlay(engine::SceneBuild& build, const GamePlaySetup& setup) {
  auto content = LoadCheckpointContent();
  // Refused before a single object is created, so bad data leaves no half-built scene behind.
  if (!content) return build.Refuse(std::move(content.problems));
  engine::Scene& scene = build.scene();
  BuildSoundManager(scene);
  // Must be the same clamp as in BuildCheckpointLevels, or the place built here and the light
  // registered there would belong to different modes.
  const int mode = std::clamp(GameManager::Instance().currentMode, 1, kModes);
  AddEnvironment(build, content->places[static_cast<size_t>(mode - 1)], setup.navCacheFolder);
  HandLightToTimeOfDay(scene);
  const CheckpointScene built = BuildCheckpointLevels(scene, *content, LevelEnemyKinds(scene.engine()));
  FPSPlayer* player = built.manager->Player->GetComponent<FPSPlayer>();
  const EnemySceneParts enemyParts = InstallEnemies(build, nullptr, player);
  // Without a roster there are no deaths to count and no targets for a bot, so the rest of the
  // wiring is skipped.
  if (!enemyParts.roster) return;
  // Every enemy death counts for the level, whoever caused it.
  enemyParts.roster->onEnemyKilled.Add(*built.manager, [](enemies::AI&) { ReportLevelKill(); });
  // The enemy credits a kill's coins; the HUD shows the balance they make.
  enemyParts.roster->onCoinsCredited.Add(*built.manager, [manager = engine::Ref<GamePlayManager>(built.manager)](int) {
    // Passes 0 instead of the amount, because the coins are already in the balance and this is
    // just to show it again.
    if (manager) manager->UpdateCoinText(0);
  });
  if (!setup.autoplay) return;
  bot::Autoplay& bot = bot::AddAutoplay(*player, CheckpointOutcome, RosterTargets(*enemyParts.roster));
  // Has to come before the assignment below: it sets the bot's errand, which the lambda then takes
  // over as its second choice. Without a bomb the errand carried over is whatever the bot had,
  // possibly none.
  if (built.bomb) GiveBotTheBomb(bot, *built.bomb);
  // Up the chain to each flag first; a bomb that comes out at its end after that.
  bot.errand = [bomb = std::move(bot.errand)]() -> const engine::SceneObject* {
    // Once the chain is passed ActiveCheckpoint answers null, and so the bomb gets its turn. While
    // a flag is up it wins, even if the bomb were already out.
    if (const engine::SceneObject* flag = bot::ActiveCheckpoint()) return flag;
    return bomb ? bomb() : nullptr;
  };
}

} // namespace content
