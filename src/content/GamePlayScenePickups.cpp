/*
 * Turns plain scene objects into pickups that can be collected, and registers templates for the
 * two kinds that enemies drop. FitOutPickup does the work common to both uses: layer, turning
 * model, trigger volume and the loadout component that AddPickup chooses by kind. The templates
 * call it too, then add SettleOnGround, which corrects the drop's height once on its first frame.
 * The kind also serves as an index into the table of models, so that table and the enum have to
 * stay in step.
 */
#include "content/GamePlayScenePickups.h"

#include "behaviours/AutoRotate.h"
#include "content/ModelKit.h"
#include "loadout/Pickups.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

#include <span>

namespace content {

namespace {
// Larger than life (the grenade twice), so they read from a few metres off.
constexpr ModelPart kInjectionCase[] = {
    {.name = "Case",
     .shape = ModelShape::Chamfer,
     .size = {0.4f, 0.26f, 0.16f},
     .at = {0, 0.13f, 0},
     .paint = Paint::Olive},
    {.name = "Handle", .size = {0.16f, 0.04f, 0.04f}, .at = {0, 0.28f, 0}, .paint = Paint::Rubber},
    {.name = "CrossUp", .size = {0.05f, 0.16f, 0.01f}, .at = {0, 0.13f, 0.085f}, .paint = Paint::RedBand},
    {.name = "CrossAcross", .size = {0.16f, 0.05f, 0.01f}, .at = {0, 0.13f, 0.085f}, .paint = Paint::RedBand},
    {.name = "CrossBackUp", .size = {0.05f, 0.16f, 0.01f}, .at = {0, 0.13f, -0.085f}, .paint = Paint::RedBand},
    {.name = "CrossBackAcross", .size = {0.16f, 0.05f, 0.01f}, .at = {0, 0.13f, -0.085f}, .paint = Paint::RedBand},
};
constexpr ModelPart kDrinkCan[] = {
    {.name = "Can",
     .shape = ModelShape::Cylinder,
     .size = {0.12f, 0.26f, 0.12f},
     .at = {0, 0.13f, 0},
     .paint = Paint::LightBlueBand},
    {.name = "Lid",
     .shape = ModelShape::Cylinder,
     .size = {0.11f, 0.02f, 0.11f},
     .at = {0, 0.27f, 0},
     .paint = Paint::Gunmetal},
    {.name = "Label",
     .shape = ModelShape::Cylinder,
     .size = {0.125f, 0.06f, 0.125f},
     .at = {0, 0.15f, 0},
     .paint = Paint::Rubber},
};
constexpr ModelPart kHandGrenade[] = {
    {.name = "Body",
     .shape = ModelShape::Sphere,
     .size = {0.2f, 0.24f, 0.2f},
     .at = {0, 0.12f, 0},
     .paint = Paint::Olive},
    {.name = "Fuse",
     .shape = ModelShape::Cylinder,
     .size = {0.07f, 0.07f, 0.07f},
     .at = {0, 0.27f, 0},
     .paint = Paint::Gunmetal},
    {.name = "Lever",
     .size = {0.035f, 0.18f, 0.03f},
     .at = {0.05f, 0.21f, 0},
     .turn = {0, 0, -12},
     .paint = Paint::Gunmetal},
    {.name = "Ring",
     .shape = ModelShape::Cylinder,
     .size = {0.07f, 0.012f, 0.07f},
     .at = {-0.055f, 0.28f, 0},
     .turn = {0, 0, 90},
     .paint = Paint::Gunmetal},
};
// Indexed by the numeric value of PickupKind without a range check, so the entries must keep the
// enum's order and a new kind needs its model here.
constexpr std::span<const ModelPart> kPickupModels[] = {kInjectionCase, kDrinkCan, kHandGrenade};
constexpr float kPickupSpin = 45;                    // degrees a second
constexpr int kPickupLayer = 2;                      // shots pass these, and the player's capsule meets them
// Bits 0 and 10 give 1 + 1024 = 1025. Layer 2 is not in the mask, so the settling ray cannot land
// on a pickup.
constexpr uint32_t kGround = (1u << 0) | (1u << 10); // the static world and the props on it
// Metres above the object where the ray starts; it runs twice this far, so it ends equally far
// below.
constexpr float kSettleReach = 1.5f;

// Gives null when the engine has no audio system, and the pickup then simply carries no clip.
engine::AudioClipPtr GrenadeSound(const engine::Engine& engine) {
  const engine::AudioSystem* audio = engine::AudioSystem::Of(engine);
  return audio ? audio->clips().Get(engine::clipnames::kPickUpWeapon) : nullptr;
}

// The loadout's pickup for the kind: an injection or a drink in the player's stock, or one grenade more.
void AddPickup(engine::SceneObject& o, PickupKind kind, float lifetime) {
  // Only the grenade has its own component. The other kinds share InjectionPick, whose flag is
  // false for a drink.
  if (kind == PickupKind::Grenade) {
    auto* grenade = o.AddComponent<GrenadePick>();
    grenade->time = lifetime;
    grenade->pickupSound = GrenadeSound(o.engine());
    return;
  }
  auto* pick = o.AddComponent<InjectionPick>();
  pick->injection = kind == PickupKind::Injection;
  pick->time = lifetime;
}
} // namespace

void SettleOnGround::OnFirstFrame() {
  const auto* world = engine().GetSystem<engine::PhysicsWorld>();
  if (!world) return;
  // Starting above the object finds the surface even if the object lies slightly under it. With
  // the object at y = 2 the ray runs from 3.5 down to 0.5; if it meets nothing, the position stays
  // as it was.
  const glm::vec3 from = transform().position() + glm::vec3(0, kSettleReach, 0);
  engine::RaycastHit ground;
  if (world->Raycast(from, {0, -1, 0}, ground, 2 * kSettleReach, kGround, engine::QueryTriggers::Ignore))
    transform().SetPosition(ground.point);
}

void FitOutPickup(engine::SceneObject& o, PickupKind kind, float lifetime) {
  o.SetLayer(kPickupLayer);
  // The model turns on a child, so the trigger box on the root keeps still. At 45 degrees a second
  // a full turn takes 8 seconds.
  engine::SceneObject* spin = o.CreateChild("Spin");
  spin->AddComponent<AutoRotate>()->rotateDegreesPerSecond.value = {0, kPickupSpin, 0};
  BuildModel(*spin, "Model", kPickupModels[static_cast<size_t>(kind)], {.layer = kPickupLayer});
  auto* volume = o.AddComponent<engine::BoxCollider>();
  // The centre is half the height of 1.5, so the box stands on the object's origin and reaches
  // from 0 to 1.5 m.
  volume->SetCenter({0, 0.75f, 0});
  volume->SetSize({1, 1.5f, 1});
  volume->SetTrigger(true);
  AddPickup(o, kind, lifetime);
}

void RegisterDropTemplates(engine::Engine& engine) {
  engine::TemplateRegistry& templates = engine.templates();
  // Names already registered are skipped, so calling this again for the same engine changes
  // nothing.
  for (const auto& [name, kind] :
       {std::pair{kInjectionDrop, PickupKind::Injection}, std::pair{kDrinkDrop, PickupKind::Drink}})
    if (!templates.Find(name))
      templates.Register(name, [name = name, kind = kind](engine::Scene& scene) {
        engine::SceneObject* o = scene.CreateObject(name);
        FitOutPickup(*o, kind, kDropLifetime);
        // The factory sets no position itself; settling waits for the first frame and works from
        // wherever the object stands by then.
        o->AddComponent<SettleOnGround>();
        return o;
      });
}

} // namespace content
