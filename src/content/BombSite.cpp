/*
 * Turns a bare scene object into a working bomb: model, trigger box, fuse and clock, with a HUD
 * button and countdown, all joined by callbacks. InstallBombDefuse sets the order. The HUD comes
 * first because the fuse needs its button and label, the model comes before the fuse because the
 * fuse looks up the lamp in it, and the inventory is wired once site.fuse exists. The BombSite
 * handed from step to step collects the pointers that later steps read. InstallLevelBomb picks the
 * bomb object out of a level placement and passes it on.
 */
#include "content/BombSite.h"

#include "behaviours/AutoTimerHandler.h"
#include "bot/Autoplay.h"
#include "content/ModelKit.h"
#include "content/UiKit.h"
#include "levelflow/Player_EnemyPosMode_LevelWise.h"
#include "modes/BombDefuse.h"
#include "modes/BombFuse.h"
#include "modes/TimerUI_Bomb.h"
#include "platform/core/Engine.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "player/FPSPlayer.h"
#include "state/GameManager.h"

namespace content {

namespace {
// Layer 2 takes no shots; the player's capsule (11) still meets it.
constexpr int kBombTriggerLayer = 2;
constexpr glm::vec2 kCentre{0.5f, 0.5f}, kBottomLeft{0, 0};
constexpr glm::vec4 kFuseColour{1, 0.35f, 0.25f, 1};

// A hard case lying on the ground, three charges taped on its lid, a timer box with its display,
// wires from the timer to the charges and a lamp on top.
constexpr ModelPart kBomb[] = {
    {.name = "Case",
     .shape = ModelShape::Chamfer,
     .size = {0.7f, 0.28f, 0.46f},
     .at = {0, 0.14f, 0},
     .paint = Paint::Olive},
    {.name = "Rim", .size = {0.72f, 0.03f, 0.48f}, .at = {0, 0.29f, 0}, .paint = Paint::Gunmetal},
    {.name = "Charge1",
     .shape = ModelShape::Cylinder,
     .size = {0.09f, 0.52f, 0.09f},
     .at = {-0.02f, 0.35f, 0.02f},
     .turn = {0, 0, 90},
     .paint = Paint::RedBand},
    {.name = "Charge2",
     .shape = ModelShape::Cylinder,
     .size = {0.09f, 0.52f, 0.09f},
     .at = {-0.02f, 0.35f, 0.11f},
     .turn = {0, 0, 90},
     .paint = Paint::RedBand},
    {.name = "Charge3",
     .shape = ModelShape::Cylinder,
     .size = {0.09f, 0.52f, 0.09f},
     .at = {-0.02f, 0.35f, 0.2f},
     .turn = {0, 0, 90},
     .paint = Paint::RedBand},
    {.name = "Tape",
     .size = {0.05f, 0.1f, 0.3f},
     .at = {0.14f, 0.35f, 0.11f},
     .paint = Paint::Rubber,
     .mirrored = true},
    {.name = "Timer", .size = {0.24f, 0.09f, 0.15f}, .at = {0.16f, 0.345f, -0.13f}, .paint = Paint::Gunmetal},
    {.name = "Display", .size = {0.17f, 0.012f, 0.08f}, .at = {0, 0.05f, 0}, .paint = Paint::Glass, .parent = "Timer"},
    {.name = "WireRed",
     .shape = ModelShape::Cylinder,
     .size = {0.018f, 0.2f, 0.018f},
     .at = {0.08f, 0.41f, -0.03f},
     .turn = {70, 0, 20},
     .paint = Paint::RedBand},
    {.name = "WireBlue",
     .shape = ModelShape::Cylinder,
     .size = {0.018f, 0.24f, 0.018f},
     .at = {0.02f, 0.42f, 0.0f},
     .turn = {65, 0, 40},
     .paint = Paint::LightBlueBand},
    {.name = "WireYellow",
     .shape = ModelShape::Cylinder,
     .size = {0.018f, 0.28f, 0.018f},
     .at = {0.12f, 0.42f, 0.04f},
     .turn = {72, 0, -10},
     .paint = Paint::Sand},
    {.name = "Antenna",
     .shape = ModelShape::Cylinder,
     .size = {0.012f, 0.34f, 0.012f},
     .at = {-0.3f, 0.46f, -0.18f},
     .paint = Paint::Rubber},
    {.name = "Lamp",
     .shape = ModelShape::Sphere,
     .size = {0.07f, 0.07f, 0.07f},
     .at = {0.24f, 0.42f, -0.13f},
     .paint = Paint::RedBand},
};

// The lamp glows on its own and lights the ground around the bomb; blinking switches it.
void LightLamp(engine::SceneObject& lamp) {
  if (auto* mesh = lamp.GetComponent<engine::MeshRenderer>()) {
    engine::Material& m = mesh->material();
    m.unlit = true;
    m.emission = {1, 0.1f, 0.05f, 1};
  }
  // The light sits on a child of the lamp, so switching the lamp's object off takes the glow on
  // the ground with it.
  auto* light = lamp.CreateChild("LampLight")->AddComponent<engine::Light>();
  light->type = engine::LightType::Point;
  light->color = {1, 0.15f, 0.1f, 1};
  light->intensity = 3;
  light->range = 6;
}

// Searches depth-first below root, root itself excluded; the first match in child order wins and
// null means there is no such part. It has to descend because the parts hang under the BombModel
// child, so the lamp is not a direct child of the bomb.
engine::SceneObject* FindPart(engine::SceneObject& root, std::string_view name) {
  for (int i = 0; i < root.transform.childCount(); ++i) {
    engine::SceneObject& child = root.transform.GetChild(i)->object();
    if (child.name() == name) return &child;
    if (engine::SceneObject* found = FindPart(child, name)) return found;
  }
  return nullptr;
}

engine::Text* BuildFuseLabel(engine::SceneObject& hud) {
  // The starting text 01:00 stands for the 60 seconds of kBombFuseSeconds, so the two change
  // together.
  engine::Text* label = ui::Label(hud, "BombFuse", "01:00", kBottomLeft, {0, 0}, {160, 44}, 32);
  label->color = kFuseColour;
  label->wrap = false;
  label->object().SetActive(false); // the fuse shows it while the bomb stands
  return label;
}

// Both widgets start hidden and go to two places: into the player's own fields, through which they
// are shown, and into site, from which the later steps wire them.
void BuildDefuseHud(engine::SceneObject& hud, FPSPlayer& player, BombSite& site) {
  engine::Button* button = ui::Button(hud, "BombDefuseButton", "DEFUSE", {1, 0}, {-330, 250});
  button->object().SetActive(false);
  player.bomDiffueseBtn = button;
  site.defuseButton = button;

  engine::Text* countdown = ui::Label(hud, "BombTimerPopUp", "00 : 10", kCentre, {0, 150}, {260, 60}, 36);
  // The caption is a child of the countdown text, so switching that one object shows or hides
  // text, caption and timer together.
  ui::Label(countdown->object(), "Caption", "DEFUSE THE BOMB!", kCentre, {0, 44}, {420, 36}, 24);
  auto* timer = countdown->object().AddComponent<TimerUI_Bomb>();
  timer->timertxt = countdown;
  countdown->object().SetActive(false);
  player.bomDiffueseTimerPopUP = &countdown->object();
  site.countdown = timer;
}

void FitOutBomb(engine::SceneObject& bomb) {
  bomb.SetLayer(kBombTriggerLayer);
  auto* trigger = bomb.AddComponent<engine::BoxCollider>();
  // With a radius of 2.5 the box measures 5 by 2.2 by 5. It reaches 2.5 metres along its sides but
  // about 3.5 towards its corners, and the centre at 1.1, half the height, puts its floor at the
  // bomb's origin.
  trigger->SetSize({2 * kBombTriggerRadius, 2.2f, 2 * kBombTriggerRadius});
  trigger->SetCenter({0, 1.1f, 0});
  trigger->SetTrigger(true);
  bomb.AddComponent<BombDefuse>();
  BuildBombModel(bomb);
}

// The defuse button runs the inventory's defuse (whose results the player's controls hand to the
// mission flow) and tells the fuse; the fuse calls off a defuse that must not win and sets off the
// inventory's blast.
void WireInventoryDefuse(engine::WeaponInventory& inventory, BombFuse& fuse, BombSite& site) {
  // BuildFuse has already put the fuse's own listener on this button, so one press reaches both
  // the inventory and the fuse.
  ui::Bind(site.defuseButton->onClick, inventory, &engine::WeaponInventory::PlayBombDiffuseAnimation);
  ui::Bind(inventory.onDefuseComplete, fuse, &BombFuse::DefuseCompleted);
}

// Ties fuse and inventory both ways: the fuse's onGoOff starts the inventory's failed defuse at
// the bomb, and the inventory's onBombFailed reports back to Blasted. This is done for either
// BombDefuser, since the blast does not depend on who runs the defuse.
void WireInventoryBlast(engine::WeaponInventory& inventory, BombFuse& fuse) {
  fuse.inventory = &inventory;
  ui::Bind(inventory.onBombFailed, fuse, &BombFuse::Blasted);
  // The callback holds Refs and tests the inventory when it runs, so nothing is called on an
  // inventory that has gone by then.
  fuse.onGoOff.Add(inventory, [target = engine::Ref<engine::WeaponInventory>(&inventory),
                               bomb = engine::Ref<engine::SceneObject>(&fuse.object())] {
    if (target) target->BombDiffuseFailed(bomb.Get());
  });
}

void BuildFuse(engine::SceneObject& bomb, FPSPlayer& player, engine::Text& label, BombSite& site) {
  // The fuse goes on first: each frame it decides whether the clock after it runs.
  auto* fuse = bomb.AddComponent<BombFuse>();
  auto* clock = bomb.AddComponent<AutoTimerHandler>();
  clock->forwardTime = false;
  clock->maxTime = kBombFuseSeconds;
  clock->TimeText = &label;
  fuse->fuse = clock;
  fuse->player = &player;
  fuse->label = &label;
  // The lamp comes from the model that FitOutBomb built, so this must run after it; if no part has
  // that name the blinker is null.
  fuse->blinker = FindPart(bomb, "Lamp");
  ui::Bind(clock->onTimeComplete, *fuse, &BombFuse::GoOff);
  // Reads site.defuseButton without a test, so BuildDefuseHud must have filled it in.
  ui::Bind(site.defuseButton->onClick, *fuse, &BombFuse::Defuse);
  site.fuse = fuse;
}
} // namespace

engine::SceneObject* BuildBombModel(engine::SceneObject& parent) {
  engine::SceneObject* model = BuildModel(parent, "BombModel", kBomb);
  if (engine::SceneObject* lamp = FindPart(*model, "Lamp")) LightLamp(*lamp);
  return model;
}

// The errand is a question asked anew each time: it gives the bomb while that is active in the
// scene and not yet defused, and null before and after. Assigning it replaces an errand the bot
// already had, so a caller that wants to combine two must wrap this one afterwards.
void GiveBotTheBomb(bot::Autoplay& bot, const BombSite& site) {
  bot.errand = [fuse = engine::Ref<BombFuse>(site.fuse)]() -> const engine::SceneObject* {
    return fuse && fuse->object().activeInHierarchy() && !fuse->isDefused() ? &fuse->object() : nullptr;
  };
  bot.errandButton = site.defuseButton;
}

BombSite InstallBombDefuse(engine::Scene& scene, engine::SceneObject& bomb, FPSPlayer& player, BombDefuser defuser) {
  BombSite site;
  site.bomb = &bomb;
  engine::SceneObject* hud = ui::Canvas(scene, "BombHud", 0);
  BuildDefuseHud(*hud, player, site);
  engine::Text* label = BuildFuseLabel(*hud);
  FitOutBomb(bomb);
  BuildFuse(bomb, player, *label, site);
  // The blast's flash, smoke, debris and sound, whether or not the scene has hit effects of its own.
  scene.CreateObject("BombBlast")->AddComponent<engine::ImpactEffects>();
  // A player without an inventory still gets the button, the trigger and the fuse, but no blast is
  // wired.
  if (auto* inventory = player.object().GetComponentInChildren<engine::WeaponInventory>(true)) {
    WireInventoryBlast(*inventory, *site.fuse);
    if (defuser == BombDefuser::Inventory) WireInventoryDefuse(*inventory, *site.fuse, site);
  }
  if (auto* bot = player.object().GetComponent<bot::Autoplay>()) GiveBotTheBomb(*bot, site);
  return site;
}

std::optional<BombSite> InstallLevelBomb(engine::Scene& scene, const Player_EnemyPosMode_LevelWise& placement,
                                         FPSPlayer& player) {
  const GameManager& game = GameManager::Instance();
  // The placement's own numbers count when IsGamPLay is set, otherwise those of the game state. A
  // negative number turns into a huge size_t and fails the bound check below, where the mode is
  // tested first because the level test indexes with it.
  const auto mode = static_cast<size_t>(placement.IsGamPLay ? placement.modeNumber : game.currentMode);
  const auto level = static_cast<size_t>(placement.IsGamPLay ? placement.levelNumber : game.currentLevelNumber);
  if (mode >= placement.modeWiseSpawner.size() || level >= placement.modeWiseSpawner[mode].levelWiseData.size())
    return std::nullopt;
  engine::SceneObject* bomb = placement.modeWiseSpawner[mode].levelWiseData[level].bombtoEnable.Get();
  // A level may name no bomb; the empty result tells the caller that nothing was built.
  if (!bomb) return std::nullopt;
  return InstallBombDefuse(scene, *bomb, player);
}

} // namespace content
