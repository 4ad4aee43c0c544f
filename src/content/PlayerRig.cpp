#include "content/PlayerRig.h"

#include "content/PlayerHud.h"
#include "content/UiKit.h"
#include "content/WeaponModels.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/AimController.h"
#include "platform/kit/BarrelSpin.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/CombatTextOverlay.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/LookController.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/ObjectPool.h"
#include "platform/kit/PositionalAudio.h"
#include "platform/kit/ThirdPersonBody.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponMount.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/FirstPersonView.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponBehavior.h"
#include "player/WeaponTable.h"
#include "player/WeaponTableModel.h"

#include <map>
#include <optional>

namespace content {

namespace {
constexpr int kPlayerLayer = 11, kLeanLayer = 20;
constexpr float kEyeHeight = 1.6f;
constexpr int kShellCopies = 24, kProjectileCopies = 6;
constexpr glm::vec4 kSky{0.55f, 0.72f, 0.9f, 1};

engine::AudioClipPtr Clip(const engine::Engine& engine, const char* name) {
  const auto* audio = engine::AudioSystem::Of(engine);
  return audio ? audio->clips().Get(name) : nullptr;
}

void SetPlayerSounds(FPSPlayer& player, const engine::Engine& engine) {
  namespace clips = engine::clipnames;
  player.painLittle = Clip(engine, clips::kPainLittle);
  player.painBig = Clip(engine, clips::kPainBig);
  player.die = Clip(engine, clips::kDeath);
  player.hitMarker = Clip(engine, clips::kHitMarker);
  player.enterBulletTimeFx = Clip(engine, clips::kBulletTimeEnter);
  player.exitBulletTimeFx = Clip(engine, clips::kBulletTimeExit);
}

engine::SceneObject* Rain(engine::SceneObject& player) {
  engine::SceneObject* rain = player.CreateChild("Rain");
  rain->transform.SetLocalPosition({0, 7, 0});
  rain->transform.SetLocalEulerAngles({90, 0, 0}); // falls along +Z, turned to point down
  auto* drops = rain->AddComponent<engine::ParticleSystem>();
  drops->emissionRate = 350;
  drops->startLifetime = 0.6f;
  drops->startSpeed = 14;
  drops->startSize = drops->endSize = 0.03f;
  drops->coneAngle = 40;
  drops->startColor = {0.75f, 0.8f, 0.9f, 0.55f};
  drops->endColor = {0.75f, 0.8f, 0.9f, 0.3f};
  drops->maxParticles = 600;
  return rain;
}

void SetLayerRecursively(engine::SceneObject& object, int layer) {
  object.SetLayer(layer);
  for (int i = 0; i < object.transform.childCount(); ++i)
    SetLayerRecursively(object.transform.GetChild(i)->object(), layer);
}

engine::Camera* MainCamera(engine::SceneObject& cameraObject) {
  cameraObject.SetTag("MainCamera");
  auto* camera = cameraObject.AddComponent<engine::Camera>();
  camera->fieldOfView = 65;
  camera->nearClipPlane = 0.05f; // the held weapon sits a hand's breadth from the eye
  camera->farClipPlane = 500;
  camera->clearFlags = engine::CameraClear::Skybox; // the place's sky, its colour where it has none
  camera->backgroundColor = kSky;
  return camera;
}

WeaponBehavior& Hands(engine::SceneObject& weapons) {
  engine::SceneObject* o = weapons.CreateChild("W00 Unarm");
  auto* w = o->AddComponent<WeaponBehavior>();
  w->unarmed = true;
  w->canZoom = false;
  w->unzoomXPosition = w->unzoomYPosition = 0;
  w->sprintXPosition = 0;
  w->sprintYPosition = -0.03f;
  w->weaponMesh = BuildHandsModel(*o).weaponMesh;
  return *w;
}

// Shots pass the player's own body, the held weapon's model, the spent shells and the level's
// pickup and charge volumes (triggers that stand in the line of fire, not targets).
constexpr int kLevelTriggerLayer = 12;
constexpr uint32_t kBulletMask = engine::kDefaultRaycastLayers & ~(1u << kPlayerLayer) &
                                 ~(1u << engine::kFirstPersonLayer) & ~(1u << kDebrisLayer) &
                                 ~(1u << kLevelTriggerLayer);

// The weapons table of the running game; none without the mixer, whose clips it names.
std::optional<WeaponTable> ShippedWeapons(const engine::Engine& engine) {
  const auto* audio = engine::AudioSystem::Of(engine);
  if (!audio) return std::nullopt;
  engine::data::Result<WeaponTable> table = LoadWeaponTable(audio->clips());
  if (!table) {
    for (const std::string& problem : table.problems) engine::log::Error("{}", problem);
    return std::nullopt;
  }
  return std::move(*table);
}

// The scene's pieces every shot leans on: the pool (with the shells and projectiles of `table`),
// the impact effects, the one-shot sounds and the damage numbers. Returns the pool.
engine::ObjectPool& CombatKit(engine::Scene& scene, const std::optional<WeaponTable>& table) {
  engine::SceneObject* kit = scene.CreateObject("CombatKit");
  auto* pool = kit->AddComponent<engine::ObjectPool>();
  // Index 0 means "a ray weapon": nothing real is registered there.
  pool->Register(engine::Template{"none", [](engine::Scene& s) { return s.CreateObject("none"); }}, 0);
  kit->AddComponent<engine::PositionalAudio>();
  kit->CreateChild("ImpactEffects")->AddComponent<engine::ImpactEffects>();
  scene.CreateObject("CombatText")->AddComponent<engine::CombatTextOverlay>();
  if (auto* physics = scene.engine().GetSystem<engine::PhysicsWorld>())
    for (int layer : {kPlayerLayer, kLeanLayer}) physics->IgnoreLayerCollision(kDebrisLayer, layer);
  if (!table) return *pool;
  std::map<std::string, int> registered;
  auto add = [&](const std::string& name, engine::Template t, int copies) {
    if (!name.empty() && !registered.contains(name)) registered[name] = pool->Register(t, copies);
  };
  std::vector<const WeaponData*> all;
  for (const WeaponData& w : table->weapons) all.push_back(&w);
  all.push_back(&table->grenade);
  for (const WeaponData* w : all) {
    add(w->shell, ShellTemplate(w->shell), kShellCopies);
    if (w->weaponClass == WeaponClass::Grenade)
      add(w->projectile, GrenadeTemplate(w->projectile), kProjectileCopies);
    else
      add(w->projectile, LauncherRoundTemplate(w->projectile), kProjectileCopies);
  }
  return *pool;
}

int PoolIndexOf(const engine::ObjectPool& pool, const std::string& name, int none) {
  const int index = name.empty() ? -1 : pool.IndexOf(name);
  return index < 0 ? none : index;
}

// The weapon's values, sounds and pool indices from its table entry.
void TakeEntry(WeaponBehavior& w, const WeaponData& entry, engine::ObjectPool& pool) {
  const engine::Engine& engine = w.engine();
  w.TakeTableValues(entry);
  w.bulletMask = kBulletMask;
  w.fireSnd = Clip(engine, entry.fireSnd.c_str());
  w.meleeSnd = Clip(engine, engine::clipnames::kMeleeSwing);
  w.reloadSnd = Clip(engine, entry.reloadSnd.c_str());
  w.reloadLastSnd = entry.reloadLastSnd.empty() ? w.reloadSnd : Clip(engine, entry.reloadLastSnd.c_str());
  w.noammoSnd = Clip(engine, entry.noammoSnd.c_str());
  w.readySnd = Clip(engine, entry.readySnd.c_str());
  w.pullSnd = entry.pullSnd.empty() ? nullptr : Clip(engine, entry.pullSnd.c_str());
  w.shellRBPoolIndex = PoolIndexOf(pool, entry.shell, -1);
  w.projectilePoolIndex = PoolIndexOf(pool, entry.projectile, 0);
}

// The held pose: the model at the hip as built, the sights on the view's centre `sightDistance`
// ahead of the eye when aiming, the sprint shift of the entry.
void TakePose(WeaponBehavior& w, const WeaponPose& pose, const glm::vec3& sights) {
  w.unzoomXPosition = w.unzoomYPosition = w.unzoomZPosition = 0;
  const glm::vec3 sightsAtHip = pose.hip + sights;
  w.zoomXPosition = -sightsAtHip.x;
  w.zoomYPosition = -sightsAtHip.y;
  w.zoomZPosition = pose.sightDistance - sightsAtHip.z;
  w.sprintXPosition = pose.sprint.x, w.sprintYPosition = pose.sprint.y, w.sprintZPosition = pose.sprint.z;
}

void Animate(engine::SceneObject& o, std::string_view controller) {
  const auto* anims = o.engine().GetSystem<engine::AnimationSystem>();
  if (!anims) return;
  if (auto c = anims->Controller(controller)) o.AddComponent<engine::Animator>()->SetController(std::move(c));
}

// A weapon object: fire, other and second fire sources, the sprint pivot its animator lowers.
WeaponBehavior& WeaponObject(engine::SceneObject& weapons, int number, const std::string& name,
                             engine::SceneObject*& pivot) {
  engine::SceneObject* o = weapons.CreateChild(fmt::format("W{:02} {}", number, name));
  for (int i = 0; i < 3; ++i) o->AddComponent<engine::AudioSource>();
  Animate(*o, "weaponObject");
  pivot = o->CreateChild("sprintPivot");
  return *o->AddComponent<WeaponBehavior>();
}

float FlashSize(const WeaponData& entry) {
  switch (entry.weaponClass) {
  case WeaponClass::Pistol:
    return 0.05f;
  case WeaponClass::Smg:
    return 0.06f;
  case WeaponClass::Shotgun:
  case WeaponClass::MachineGun:
  case WeaponClass::Minigun:
    return 0.1f;
  default:
    return 0.08f;
  }
}

WeaponBehavior& Pistol(engine::SceneObject& weapons, const std::optional<WeaponTable>& table,
                       engine::ObjectPool& pool) {
  engine::SceneObject* pivot = nullptr;
  WeaponBehavior& w = WeaponObject(weapons, 1, "Pistol", pivot);
  const WeaponModel model = BuildPistolModel(*pivot);
  w.weaponMesh = model.weaponMesh;
  w.muzzleFlash = model.muzzleFlash;
  w.shotOrigin = model.shotOrigin;
  w.shellEjectPosition = model.shellEjectPosition;
  Animate(*model.weaponMesh, "weaponMeshPistol");
  if (!table) return w;
  TakeEntry(w, table->weapons[1], pool);
  TakePose(w, table->weapons[1].pose, ModelPoint(*model.weaponMesh, "sights")->localPosition());
  return w;
}

// A weapon built whole from its table entry: its model in gloved hands, its values and pose.
WeaponBehavior& TableWeapon(engine::SceneObject& weapons, const WeaponData& entry, engine::ObjectPool& pool) {
  engine::SceneObject* pivot = nullptr;
  WeaponBehavior& w = WeaponObject(weapons, entry.weaponNumber, entry.name, pivot);
  TakeEntry(w, entry, pool);
  w.weaponMesh = BuildWeaponModel(*pivot, entry);
  BuildGunHands(w.weaponMesh->transform.Find(kModelKick)->object(), entry);
  Animate(*w.weaponMesh, "weaponMesh");
  w.weaponMesh->transform.SetLocalPosition(entry.pose.hip);
  if (engine::Transform* muzzle = ModelPoint(*w.weaponMesh, "muzzle")) {
    w.muzzleFlash = &muzzle->object();
    if (entry.weaponClass != WeaponClass::Grenade) BuildMuzzleEffects(muzzle->object(), FlashSize(entry));
  }
  if (engine::Transform* port = ModelPoint(*w.weaponMesh, "shellEjection")) w.shellEjectPosition = &port->object();
  if (engine::Transform* barrels = ModelPoint(*w.weaponMesh, kBarrelCluster))
    barrels->object().AddComponent<engine::BarrelSpin>()->weapon = &w;
  TakePose(w, entry.pose, ModelPoint(*w.weaponMesh, "sights")->localPosition());
  return w;
}
} // namespace

// The body seen in third person: for now four data-only animators that take the weapons' triggers.
void ThirdPersonBodyOf(engine::SceneObject& player) {
  engine::SceneObject* o = player.CreateChild("ThirdPersonBody");
  auto* body = o->AddComponent<engine::ThirdPersonBody>();
  const auto* anims = player.engine().GetSystem<engine::AnimationSystem>();
  if (!anims) return; // nothing would play them
  auto animator = [&](const char* name) {
    auto* a = o->CreateChild(name)->AddComponent<engine::Animator>();
    a->SetController(anims->Controller("thirdPersonBody"));
    return a;
  };
  body->PlayerModelAnim = animator("PlayerModelAnim");
  body->tpPistolAnim = animator("tpPistolAnim");
  body->tpShotgunAnim = animator("tpShotgunAnim");
  body->tpBowAnim = animator("tpBowAnim");
}

engine::SceneObject* BuildPlayerRig(engine::Scene& scene) {
  engine::SceneObject* rig = scene.CreateObject("PlayerRig");
  engine::SceneObject* body = rig->CreateChild("Player");
  body->SetTag("Player");
  body->SetLayer(kPlayerLayer);
  body->AddComponent<engine::CapsuleMover>();
  body->AddComponent<engine::AudioSource>(); // pain, death, block and bullet-time sounds
  body->AddComponent<engine::AudioSource>(); // the hit marker
  auto* steps = body->AddComponent<engine::AudioSource>();
  body->AddComponent<InputControl>();

  engine::SceneObject* lean = body->CreateChild("LeanPoint");
  lean->transform.SetLocalPosition({0, kEyeHeight, 0});
  engine::SceneObject* leanBody = lean->CreateChild("LeanCollider");
  leanBody->SetLayer(kLeanLayer);
  auto* leanCollider = leanBody->AddComponent<engine::SphereCollider>();
  leanCollider->SetRadius(0.3f);
  leanCollider->SetEnabled(false);

  engine::SceneObject* lookRoot = body->CreateChild("CameraParent");
  lookRoot->transform.SetLocalPosition({0, kEyeHeight, 0});
  lookRoot->AddComponent<engine::LookController>();

  auto* movement = body->AddComponent<engine::MovementController>();
  movement->leanObj = lean;
  movement->leanCol = leanCollider;
  movement->footstepSource = steps;
  movement->footstepClip = Clip(scene.engine(), engine::clipnames::kFootstep);
  auto* player = body->AddComponent<FPSPlayer>();
  player->hitPoints = player->maximumHitPoints = 100;
  player->rainEffect = Rain(*body);
  SetPlayerSounds(*player, scene.engine());
  engine::Ref<FPSPlayer> hurt(player);
  movement->onFallDamage.Add(*player, [hurt](float damage) {
    if (hurt) hurt->ApplyDamage(damage, nullptr, false);
  });
  body->AddComponent<engine::AimController>();
  ThirdPersonBodyOf(*body);

  engine::SceneObject* cameraObject = lookRoot->CreateChild("MainCamera");
  engine::Camera* camera = MainCamera(*cameraObject);
  engine::SceneObject* mountObject = cameraObject->CreateChild("WeaponMount");
  engine::SceneObject* weapons = mountObject->CreateChild("Weapons");
  auto* cameraRig = cameraObject->AddComponent<engine::CameraRig>();
  cameraRig->playerObj = body;
  cameraRig->weaponObj = weapons;
  cameraRig->mainCamera = camera;
  cameraObject->AddComponent<engine::AudioListener>();

  auto* inventory = weapons->AddComponent<engine::WeaponInventory>();
  mountObject->AddComponent<engine::WeaponMount>()->childTransform = weapons;
  const std::optional<WeaponTable> table = ShippedWeapons(scene.engine());
  engine::ObjectPool& pool = CombatKit(scene, table);
  // A weapon's place in the order is its number; the grenade comes after the guns.
  std::vector<WeaponBehavior*> order{&Hands(*weapons), &Pistol(*weapons, table, pool)};
  if (table) {
    for (int n = 2; n < WeaponTable::kInventoryWeapons; ++n)
      order.push_back(&TableWeapon(*weapons, table->weapons[n], pool));
    WeaponBehavior& grenade = TableWeapon(*weapons, table->grenade, pool);
    grenade.cycleSelect = false; // thrown with its own button, never cycled to
    order.push_back(&grenade);
    inventory->grenadeOrder = {static_cast<int>(order.size()) - 1};
  }
  for (WeaponBehavior* w : order) {
    w->object().SetActive(false); // the inventory shows the one held
    inventory->weaponOrder.emplace_back(&w->object());
  }
  // The held weapon is drawn by its own camera, so it never clips into a wall in front of the player.
  SetLayerRecursively(*weapons, engine::kFirstPersonLayer);
  engine::AddFirstPersonCamera(*camera);
  return rig;
}

namespace {
// The view through a rifle scope: black beyond the lens, thin cross hairs with a gap at the centre.
engine::SpritePtr ScopeSprite() {
  return ui::ShadedSprite("Scope", 256, [](float x, float y) {
    const float r = std::hypot(x, y);
    if (r > 0.97f) return glm::vec2(0, 1);
    if (r > 0.93f) return glm::vec2(0, 0.85f * (r - 0.93f) / 0.04f + 0.15f); // the lens's dark rim
    const bool hair = (std::abs(x) < 0.004f || std::abs(y) < 0.004f) && r > 0.04f;
    const bool post = (std::abs(x) < 0.015f && y < -0.3f) || (std::abs(y) < 0.015f && std::abs(x) > 0.55f);
    return hair || post ? glm::vec2(0, 1) : glm::vec2(0);
  });
}

// Over the view while aiming a scoped weapon (under the HUD): the lens in a square of the screen's
// height, black to either side.
engine::SceneObject* BuildScopeOverlay(engine::Scene& scene) {
  engine::SceneObject* canvas = ui::Canvas(scene, "ScopeOverlay", -1);
  engine::SceneObject* lens = ui::Box(*canvas, "Lens", {0.5f, 0.5f}, {0, 0}, {720, 720});
  lens->AddComponent<engine::Image>()->sprite = ScopeSprite();
  for (float side : {-1.f, 1.f}) {
    engine::SceneObject* band = canvas->CreateChild(side < 0 ? "Left" : "Right");
    auto* rect = band->AddComponent<engine::RectTransform>();
    rect->anchorMin = {side < 0 ? 0.f : 0.5f, 0};
    rect->anchorMax = {side < 0 ? 0.5f : 1.f, 1};
    rect->sizeDelta = {-360, 0}; // from the screen's edge to the lens
    rect->anchoredPosition = {side * 180, 0};
    band->AddComponent<engine::Image>()->color = {0, 0, 0, 1};
  }
  canvas->SetActive(false);
  return canvas;
}
} // namespace

FPSPlayer& SpawnPlayer(engine::Scene& scene, const engine::Transform& at) {
  engine::TemplateRegistry& templates = scene.engine().templates();
  if (!templates.Find(kPlayerRigTemplate)) templates.Register(kPlayerRigTemplate, BuildPlayerRig);
  engine::SceneObject* rig = templates.Find(kPlayerRigTemplate).build(scene);
  rig->transform.SetPositionAndRotation(at.position(), at.rotation());
  FPSPlayer* player = rig->GetComponentInChildren<FPSPlayer>(true);
  BuildPlayerHud(scene, *player);
  std::vector<WeaponBehavior*> weapons;
  rig->GetComponentsInChildren(weapons, true);
  engine::SceneObject* scope = nullptr;
  for (WeaponBehavior* w : weapons)
    if (w->showZoomedCrosshair && w->canZoom) w->scopeOverlay = scope ? scope : (scope = BuildScopeOverlay(scene));
  return *player;
}

} // namespace content
