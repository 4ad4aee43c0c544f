#include "content/PlayerHud.h"

#include "behaviours/AutoDisable.h"
#include "behaviours/AutoRotate.h"
#include "content/TouchControls.h"
#include "content/UiKit.h"
#include "loadout/HudLayout.h"
#include "platform/input/ButtonShortcut.h"
#include "platform/input/InputNames.h"
#include "platform/kit/ScreenFader.h"
#include "platform/kit/WeaponInventory.h"
#include "player/FPSPlayer.h"
#include "player/PainFade.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr glm::vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.f}, kBottom{0.5f, 0.f}, kTopLeft{0.f, 1.f};
constexpr glm::vec4 kPlate{0, 0, 0, 0.45f};

// White strokes with a dark rim, so the mark reads over sand and sky: `d` is the distance (in
// sprite units) to the nearest stroke's centre line.
glm::vec2 Stroke(float d, float halfWidth, float rim) {
  if (d <= halfWidth) return {1, 1};
  if (d <= halfWidth + rim) return {0, 0.6f};
  return {0, 0};
}

// Four arms around a small gap and a centre dot.
engine::SpritePtr CrosshairSprite() {
  return ui::ShadedSprite("Crosshair", 64, [](float x, float y) {
    const float ax = std::abs(x), ay = std::abs(y);
    const bool armX = ax > 0.25f && ax<0.85f, armY = ay> 0.25f && ay < 0.85f;
    float d = 1;
    if (armX) d = std::min(d, ay);
    if (armY) d = std::min(d, ax);
    d = std::min(d, std::hypot(x, y) * 0.9f);
    return Stroke(d, 0.04f, 0.04f);
  });
}

// An X with an open centre: the hit marker.
engine::SpritePtr HitMarkerSprite() {
  return ui::ShadedSprite("HitMarker", 64, [](float x, float y) {
    const float r = std::hypot(x, y);
    if (r < 0.35f || r > 0.9f) return glm::vec2(0);
    return Stroke(std::min(std::abs(x - y), std::abs(x + y)) / std::sqrt(2.f), 0.05f, 0.04f);
  });
}

// Clear in the middle, dense at the edges: the pain flash.
engine::SpritePtr VignetteSprite() {
  return ui::ShadedSprite("PainVignette", 128, [](float x, float y) {
    const float r = std::hypot(x, y) / std::sqrt(2.f) * 1.35f;
    const float t = std::clamp((r - 0.35f) / 0.65f, 0.f, 1.f);
    return glm::vec2(1, t * t * (3 - 2 * t));
  });
}

engine::SceneObject* FullScreenImage(engine::SceneObject& parent, const char* name, glm::vec4 colour) {
  engine::SceneObject* o = ui::Panel(parent, name, colour);
  o->GetComponent<engine::Image>()->raycastTarget = false; // touches go through
  o->SetActive(false);
  return o;
}

engine::Image* Mark(engine::SceneObject& parent, const char* name, glm::vec2 size, engine::SpritePtr sprite) {
  engine::SceneObject* o = ui::Box(parent, name, kCentre, {0, 0}, size, glm::vec4(1));
  auto* image = o->GetComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->raycastTarget = false;
  return image;
}

void BuildReticle(engine::SceneObject& hud, FPSPlayer& player) {
  player.aimingReticle = CrosshairSprite();
  player.hitmarkerReticle = HitMarkerSprite();
  engine::Image* crosshair = Mark(hud, "Crosshair", {44, 44}, player.aimingReticle);
  crosshair->object().AddComponent<AutoRotate>();
  player.crosshairUiImage = crosshair;
  player.hitmarkerUiImage = Mark(hud, "HitMarker", {36, 36}, player.hitmarkerReticle);
  player.UnDetectedCHSize = {1, 1, 1};
  player.detectedCHSize = {0.8f, 0.8f, 1};
  player.fireCHSize = {1.45f, 1.45f, 1};
  player.delaytimeCH = 14;
}

void BuildHealthAndAmmo(engine::SceneObject& hud, FPSPlayer& player) {
  // Bottom centre: the corners belong to the touch controls.
  engine::SceneObject* plate = ui::Box(hud, "HealthPlate", kBottom, {0, 40}, {300, 30}, kPlate);
  player.healthBar = ui::FillBar(*plate, "HealthBar", kCentre, {0, 0}, {290, 20}, {0.85f, 0.2f, 0.18f, 1});
  // Child 0 of the bar: the glow of a medikit fill.
  engine::SceneObject* glow =
      ui::Box(player.healthBar->object(), "MedikitEffect", kCentre, {0, 0}, {300, 28}, {0.4f, 1, 0.5f, 0.35f});
  glow->SetActive(false);
  ui::Label(hud, "HealthLabel", "HEALTH", kBottom, {-200, 40}, {100, 30}, 18);
  player.ammoText = ui::Label(hud, "AmmoText", "", kBottom, {0, 90}, {180, 50}, 36);
}

// A round action button of the HUD with its caption and, in its top corner, the count left. Its
// key presses it like a touch; it lights while pressed and greys while locked.
engine::Button* ActionButton(engine::SceneObject& hud, const char* name, const char* caption, float x,
                             std::string_view key, engine::WeaponInventory& inventory,
                             void (engine::WeaponInventory::*action)(), engine::Ref<engine::Text>& count) {
  constexpr float kSize = 84;
  engine::SceneObject* o = ui::Box(hud, name, kBottom, {x, 200}, {kSize, kSize}, glm::vec4(1));
  o->GetComponent<engine::Image>()->sprite = TouchDiscSprite();
  auto* button = o->AddComponent<engine::Button>();
  ui::Bind(button->onClick, inventory, action);
  ui::Label(*o, "Caption", caption, kCentre, {0, -6}, {kSize, 30}, 15);
  count = ui::Label(*o, "Count", "", kCentre, {0, 18}, {kSize, 30}, 22);
  o->AddComponent<engine::ButtonShortcut>(std::string(key));
  ShowPressedLikeTouchControls(*o);
  MakeMovable(*o, std::string("HUD/") + name);
  return button;
}

engine::SceneObject* NoneLeft(engine::SceneObject& hud, const char* name, const char* text) {
  engine::SceneObject* plate = ui::Box(hud, name, kBottom, {0, 275}, {420, 44}, kPlate);
  ui::Label(*plate, "Text", text, kCentre, {0, 0}, {420, 44}, 24);
  plate->AddComponent<AutoDisable>()->disableDelay = 2;
  plate->SetActive(false);
  return plate;
}

// What the hands are busy with while an action runs, in words.
engine::SceneObject* ActionNotice(engine::SceneObject& hud, const char* name, const char* text) {
  engine::SceneObject* notice = &ui::Label(hud, name, text, kCentre, {0, -140}, {500, 50}, 32)->object();
  notice->SetActive(false);
  return notice;
}

// The grenade, injection and drink buttons, locked together while one action runs, their counts,
// the none-left pop-ups and what shows while the hands are busy.
void BuildConsumables(engine::SceneObject& hud, FPSPlayer& player) {
  auto* inventory = player.object().GetComponentInChildren<engine::WeaponInventory>(true);
  if (!inventory) return;
  namespace names = engine::input;
  player.throwGrenadeBtn = ActionButton(hud, "Grenade", "GRENADE", -110, names::kGrenadeButton, *inventory,
                                        &engine::WeaponInventory::ThrowGrenadeManually, player.grenadeAmmoText);
  player.injectionbtn = ActionButton(hud, "Injection", "INJECT", 0, names::kInjectionButton, *inventory,
                                     &engine::WeaponInventory::PlayInjectionAnimation, player.injectionText);
  player.drinkbtn = ActionButton(hud, "Drink", "DRINK", 110, names::kDrinkButton, *inventory,
                                 &engine::WeaponInventory::PlayDrinkAnimation, player.drinkText);
  player.noinjectionPopUP = NoneLeft(hud, "NoInjectionPopUp", "NO INJECTIONS LEFT");
  player.noDrinkPopUP = NoneLeft(hud, "NoDrinkPopUp", "NO DRINKS LEFT");
  inventory->injectionAnimObj = ActionNotice(hud, "Injecting", "INJECTING...");
  inventory->drinkAnimObj = ActionNotice(hud, "Drinking", "DRINKING...");
  inventory->bombDefuseAnimObj = ActionNotice(hud, "Defusing", "DEFUSING THE BOMB...");
}

engine::SceneObject* Banner(engine::SceneObject& hud, const char* name, float y) {
  engine::SceneObject* banner = ui::Box(hud, name, kTop, {0, y}, {700, 90});
  banner->SetActive(false);
  return banner;
}

void BuildKillBanners(engine::SceneObject& hud, FPSPlayer& player) {
  // Head shot: child 0 the title, child 1 the bonus a banner animation may count up.
  engine::SceneObject* head = Banner(hud, "HeadShotBanner", -200);
  ui::Label(*head, "Title", "HEADSHOT!", kCentre, {0, 10}, {700, 70}, 56)->color = {1, 0.85f, 0.2f, 1};
  ui::Label(*head, "Bonus", "", kCentre, {0, -40}, {300, 36}, 24);
  player.headShotUi = head;
  // Kill: child 0 the plate, then the messages, one shown at a time.
  engine::SceneObject* kill = Banner(hud, "KillBanner", -200);
  ui::Box(*kill, "Plate", kCentre, {0, 0}, {520, 76}, kPlate);
  for (const char* text : {"ENEMY DOWN", "TARGET NEUTRALIZED", "KILL CONFIRMED"})
    ui::Label(*kill, "Message", text, kCentre, {0, 0}, {700, 70}, 48)->object().SetActive(false);
  player.killShotUi = kill;
}

void BuildRainToggle(engine::SceneObject& hud, FPSPlayer& player) {
  engine::Button* toggle =
      ui::Button(hud, "RainToggle", "RAIN OFF", kTopLeft, {130, -110}, player, &FPSPlayer::CallRainEffectBtn);
  player.rainonOffBtnText = toggle->object().transform.GetChild(0)->object().GetComponent<engine::Text>();
}
} // namespace

void BuildPlayerHud(engine::Scene& scene, FPSPlayer& player) {
  engine::SceneObject* hud = ui::Canvas(scene, "PlayerHUD", 0);
  // Back to front: the pain flash under everything, the level fade over everything.
  engine::SceneObject* pain = FullScreenImage(*hud, "PainFade", {1, 0.1f, 0.05f, 0});
  pain->GetComponent<engine::Image>()->sprite = VignetteSprite();
  pain->AddComponent<PainFade>();
  player.painFadeObj = pain;
  player.PainColor = {0.85f, 0.05f, 0.02f, 0.55f};
  BuildReticle(*hud, player);
  BuildHealthAndAmmo(*hud, player);
  BuildConsumables(*hud, player);
  engine::SceneObject* injected = FullScreenImage(*hud, "InjectionFade", {0.3f, 0.9f, 0.4f, 0.18f});
  injected->GetComponent<engine::Image>()->sprite = VignetteSprite();
  player.injectionFadeObj = injected;
  BuildKillBanners(*hud, player);
  BuildRainToggle(*hud, player);
  engine::SceneObject* fade = FullScreenImage(*hud, "LevelLoadFade", {0, 0, 0, 1});
  fade->AddComponent<engine::ScreenFader>();
  player.levelLoadFadeObj = fade;
}

} // namespace content
