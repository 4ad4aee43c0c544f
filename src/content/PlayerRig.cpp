#include "content/PlayerRig.h"

#include "content/PlayerHud.h"
#include "content/WeaponModels.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/AimController.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/LookController.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/kit/WeaponMount.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Layers.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/FirstPersonView.h"
#include "platform/render/ParticleSystem.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponBehavior.h"
#include "player/WeaponTable.h"
#include "player/WeaponTableModel.h"

#include <optional>

namespace content {

namespace {
constexpr int kPlayerLayer = 11, kLeanLayer = 20;
constexpr float kEyeHeight = 1.6f;
constexpr glm::vec3 kTableWeaponHip{0.14f, -0.17f, 0.3f};
constexpr int kCarbine = 3; // the rifle the test ground offers besides the pistol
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

// Shots pass the player's own body and the held weapon's model.
constexpr uint32_t kBulletMask =
    engine::kDefaultRaycastLayers & ~(1u << kPlayerLayer) & ~(1u << engine::kFirstPersonLayer);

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

// The weapon's fire, ammunition and sounds from its table entry.
void TakeEntry(WeaponBehavior& w, const WeaponData& entry, const engine::Engine& engine) {
  w.TakeTableValues(entry);
  w.bulletMask = kBulletMask;
  w.fireSnd = Clip(engine, entry.fireSnd.c_str());
  w.reloadSnd = Clip(engine, entry.reloadSnd.c_str());
  w.reloadLastSnd = entry.reloadLastSnd.empty() ? w.reloadSnd : Clip(engine, entry.reloadLastSnd.c_str());
  w.noammoSnd = Clip(engine, entry.noammoSnd.c_str());
  w.readySnd = Clip(engine, entry.readySnd.c_str());
  w.object().AddComponent<engine::AudioSource>();
}

WeaponBehavior& Pistol(engine::SceneObject& weapons, const std::optional<WeaponTable>& table) {
  engine::SceneObject* o = weapons.CreateChild("W01 Pistol");
  auto* w = o->AddComponent<WeaponBehavior>();
  if (table) TakeEntry(*w, table->weapons[1], o->engine());
  const WeaponModel model = BuildPistolModel(*o);
  w->weaponMesh = model.weaponMesh;
  w->muzzleFlash = model.muzzleFlash;
  w->shotOrigin = model.shotOrigin;
  w->fireRate = 0.25f;
  w->zoomSensitivity = 0.6f;
  // At the hip the model sits as built; in the sights the front dot is on the view's centre.
  w->unzoomXPosition = w->unzoomYPosition = 0;
  w->zoomXPosition = -0.12f, w->zoomYPosition = 0.076f, w->zoomZPosition = -0.04f;
  w->sprintXPosition = 0.03f, w->sprintYPosition = -0.05f, w->sprintZPosition = -0.03f;
  return *w;
}
// A weapon built whole from its table entry: its model and its values.
WeaponBehavior& TableWeapon(engine::SceneObject& weapons, const WeaponData& entry) {
  engine::SceneObject* o = weapons.CreateChild(fmt::format("W{:02} {}", entry.weaponNumber, entry.name));
  auto* w = o->AddComponent<WeaponBehavior>();
  TakeEntry(*w, entry, o->engine());
  w->weaponMesh = BuildWeaponModel(*o, entry);
  // At the hip: right of and below the eye, the receiver a forearm ahead (as the pistol sits).
  w->weaponMesh->transform.SetLocalPosition(kTableWeaponHip);
  if (engine::Transform* muzzle = w->weaponMesh->transform.Find("muzzle")) w->muzzleFlash = &muzzle->object();
  return *w;
}
} // namespace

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
  for (WeaponBehavior* w : {&Hands(*weapons), &Pistol(*weapons, table)}) {
    w->object().SetActive(false); // the inventory shows the one held
    inventory->weaponOrder.emplace_back(&w->object());
  }
  if (table) {
    WeaponBehavior& carbine = TableWeapon(*weapons, table->weapons[kCarbine]);
    carbine.object().SetActive(false);
    inventory->weaponOrder.resize(kCarbine + 1);
    inventory->weaponOrder[kCarbine] = &carbine.object();
  }
  // The held weapon is drawn by its own camera, so it never clips into a wall in front of the player.
  SetLayerRecursively(*weapons, engine::kFirstPersonLayer);
  engine::AddFirstPersonCamera(*camera);
  return rig;
}

FPSPlayer& SpawnPlayer(engine::Scene& scene, const engine::Transform& at) {
  engine::TemplateRegistry& templates = scene.engine().templates();
  if (!templates.Find(kPlayerRigTemplate)) templates.Register(kPlayerRigTemplate, BuildPlayerRig);
  engine::SceneObject* rig = templates.Find(kPlayerRigTemplate).build(scene);
  rig->transform.SetPositionAndRotation(at.position(), at.rotation());
  FPSPlayer* player = rig->GetComponentInChildren<FPSPlayer>(true);
  BuildPlayerHud(scene, *player);
  return *player;
}

} // namespace content
