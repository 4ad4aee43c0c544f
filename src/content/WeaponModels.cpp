/*
 * Assembles first-person weapons, hands, muzzle effects and thrown or ejected objects from scaled
 * primitives. The model builders hang parts and named marker points under the weapon object
 * straight away and return pointers to the ones callers need. The template functions instead
 * return a name with a factory that builds the object when it is run with a scene. Part positions
 * are local to their parent, so moving a parent carries its parts and markers along.
 */
#include "content/WeaponModels.h"

#include "content/Parts.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/kit/ArrowProjectile.h"
#include "platform/kit/GrenadeProjectile.h"
#include "platform/kit/ShellEjection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "player/WeaponTable.h"
#include "player/WeaponTableModel.h"

namespace content {

namespace {
using engine::PrimitiveType;

// Each builder makes its own Palette, so a change to one model's materials does not reach another
// model's.
struct Palette {
  engine::MaterialPtr gunmetal = engine::MakeMaterial({0.26f, 0.27f, 0.29f, 1});
  engine::MaterialPtr wear = engine::MakeMaterial({0.58f, 0.59f, 0.62f, 1});
  engine::MaterialPtr polymer = engine::MakeMaterial({0.17f, 0.17f, 0.18f, 1});
  engine::MaterialPtr black = engine::MakeMaterial({0.04f, 0.04f, 0.04f, 1});
  engine::MaterialPtr glove = engine::MakeMaterial({0.38f, 0.3f, 0.21f, 1});
  engine::MaterialPtr sleeve = engine::MakeMaterial({0.33f, 0.36f, 0.24f, 1});
  engine::MaterialPtr sightDot = Glowing({0.95f, 0.95f, 0.85f, 1});
  engine::MaterialPtr flash = Glowing({1, 0.8f, 0.35f, 1});

  static engine::MaterialPtr Glowing(glm::vec4 colour) {
    auto m = engine::MakeMaterial(colour);
    // Emission is the base colour dimmed to 0.8: a channel of 0.95 glows at 0.76.
    m->emission = colour * 0.8f;
    return m;
  }
};

engine::SceneObject* Box(engine::SceneObject& parent, const char* name, const PartPose& pose,
                         const engine::MaterialPtr& m) {
  return Part(parent, name, PrimitiveType::Box, pose, m);
}

// A cylinder of `radius` and `length` along the pose's own Z (tilted by the pose's angles).
engine::SceneObject* Rod(engine::SceneObject& parent, const char* name, glm::vec3 at, float radius, float length,
                         glm::vec3 euler, const engine::MaterialPtr& m) {
  // The primitive cylinder stands along Y and is two units tall and one across, hence the halved
  // length, the doubled radius and the extra 90 degrees about X. A rod of radius 0.0065 and length
  // 0.008 gets the scale 0.013, 0.004, 0.013.
  return Part(parent, name, PrimitiveType::Cylinder,
              {at, {2 * radius, length * 0.5f, 2 * radius}, euler + glm::vec3(90, 0, 0)}, m);
}

// Has no rotation of its own, so its forward axis stays that of the parent.
engine::SceneObject* Marker(engine::SceneObject& parent, const char* name, glm::vec3 at) {
  engine::SceneObject* o = parent.CreateChild(name);
  o->transform.SetLocalPosition(at);
  return o;
}

constexpr float kGripRake = 14; // degrees the grip leans back

// Parts overlap on purpose: details reach a millimetre or so out of the part they sit on, because
// faces lying in the same plane would flicker. When resizing a part, check the details that rest
// on it.
void BuildPistolBody(engine::SceneObject& mesh, const Palette& p) {
  Box(mesh, "Slide", {{0, 0.03f, 0.02f}, {0.028f, 0.03f, 0.19f}}, p.gunmetal);
  // The slide's top is at 0.03 + 0.015 = 0.045 and these strips reach 0.046, so they show as a
  // worn line along both upper edges.
  for (float x : {-0.0125f, 0.0125f}) Box(mesh, "SlideEdge", {{x, 0.0445f, 0.02f}, {0.003f, 0.003f, 0.186f}}, p.wear);
  for (float z : {-0.064f, -0.057f, -0.05f})
    Box(mesh, "Serration", {{0, 0.031f, z}, {0.0295f, 0.02f, 0.003f}}, p.black);
  Box(mesh, "EjectionPort", {{0.0142f, 0.034f, 0.012f}, {0.002f, 0.012f, 0.032f}}, p.black);
  Box(mesh, "Frame", {{0, 0.006f, 0.012f}, {0.026f, 0.018f, 0.16f}}, p.polymer);
  Rod(mesh, "Muzzle", {0, 0.031f, 0.118f}, 0.0065f, 0.008f, {0, 0, 0}, p.black);
  Box(mesh, "Grip", {{0, -0.038f, -0.045f}, {0.027f, 0.09f, 0.036f}, {kGripRake, 0, 0}}, p.polymer);
  Box(mesh, "GripPanels", {{0, -0.04f, -0.047f}, {0.029f, 0.06f, 0.026f}, {kGripRake, 0, 0}}, p.black);
  Box(mesh, "MagazineBase", {{0, -0.085f, -0.057f}, {0.03f, 0.008f, 0.04f}, {kGripRake, 0, 0}}, p.gunmetal);
  Box(mesh, "GuardBottom", {{0, -0.025f, 0.022f}, {0.007f, 0.005f, 0.042f}}, p.polymer);
  Box(mesh, "GuardFront", {{0, -0.014f, 0.042f}, {0.007f, 0.024f, 0.006f}}, p.polymer);
  Box(mesh, "Trigger", {{0, -0.012f, 0.012f}, {0.005f, 0.016f, 0.005f}, {-15, 0, 0}}, p.black);
  Box(mesh, "FrontSight", {{0, 0.048f, 0.105f}, {0.004f, 0.006f, 0.006f}}, p.black);
  // The front sight's rear face is at z 0.102. The dot spans 0.1011 to 0.1021, so it shows on the
  // side that faces the shooter.
  Box(mesh, "FrontSightDot", {{0, 0.049f, 0.1016f}, {0.0025f, 0.0025f, 0.001f}}, p.sightDot);
  // The posts' inner edges are at 0.004 either side of the centre, leaving an 8 mm notch. The 4 mm
  // front sight then has 2 mm of light on both sides.
  for (float x : {-0.0085f, 0.0085f}) Box(mesh, "RearSight", {{x, 0.048f, -0.066f}, {0.009f, 0.007f, 0.006f}}, p.black);
  Box(mesh, "Hammer", {{0, 0.035f, -0.08f}, {0.008f, 0.012f, 0.008f}, {-20, 0, 0}}, p.black);
  Box(mesh, "SlideRelease", {{-0.0145f, 0.018f, -0.01f}, {0.003f, 0.004f, 0.02f}}, p.wear);
}

// The right hand around the grip, the trigger finger along the frame, the forearm back out of view.
void BuildGripHand(engine::SceneObject& mesh, const Palette& p) {
  Box(mesh, "Palm", {{0.004f, -0.042f, -0.056f}, {0.037f, 0.062f, 0.036f}, {kGripRake, 0, 0}}, p.glove);
  Box(mesh, "Fingers", {{0, -0.046f, -0.022f}, {0.035f, 0.05f, 0.018f}, {kGripRake, 0, 0}}, p.glove);
  Box(mesh, "TriggerFinger", {{0.015f, -0.008f, 0.006f}, {0.011f, 0.011f, 0.034f}}, p.glove);
  Box(mesh, "Thumb", {{-0.018f, -0.004f, -0.028f}, {0.012f, 0.012f, 0.042f}, {0, 8, 0}}, p.glove);
  Rod(mesh, "Cuff", {0.006f, -0.082f, -0.095f}, 0.03f, 0.05f, {-25, 0, 0}, p.glove);
  Rod(mesh, "Forearm", {0.012f, -0.13f, -0.22f}, 0.036f, 0.26f, {-25, 0, 0}, p.sleeve);
}

// One empty hand loosely closed, its forearm running back and down out of view.
void BuildEmptyHand(engine::SceneObject& hands, const Palette& p, float side) {
  // `side` is -1 for left and 1 for right. It names the hand and mirrors the offsets and the
  // angles about Y and Z: the left hand sits at x -0.16 with a yaw of 14 and a roll of -8, the
  // right one at 0.16 with -14 and 8.
  engine::SceneObject* hand = hands.CreateChild(side < 0 ? "LeftHand" : "RightHand");
  hand->transform.SetLocalPosition({side * 0.16f, -0.15f, 0.34f});
  hand->transform.SetLocalEulerAngles({10, -side * 14, side * 8});
  Box(*hand, "Fist", {{0, 0, 0}, {0.075f, 0.058f, 0.07f}}, p.glove);
  Box(*hand, "Knuckles", {{0, 0.018f, 0.034f}, {0.078f, 0.022f, 0.016f}}, p.glove);
  // The sign is flipped against the hand's own offset, which puts both thumbs on the inner side,
  // facing each other.
  Box(*hand, "Thumb", {{-side * 0.036f, 0.008f, 0.012f}, {0.02f, 0.02f, 0.05f}, {0, side * 20, 0}}, p.glove);
  Rod(*hand, "Cuff", {0, -0.005f, -0.055f}, 0.034f, 0.05f, {-15, 0, 0}, p.glove);
  Rod(*hand, "Forearm", {0, -0.035f, -0.2f}, 0.042f, 0.26f, {-15, 0, 0}, p.sleeve);
}
} // namespace

WeaponModel BuildPistolModel(engine::SceneObject& weapon) {
  const Palette p;
  WeaponModel m;
  m.weaponMesh = weapon.CreateChild("weaponMesh");
  m.weaponMesh->transform.SetLocalPosition({0.12f, -0.125f, 0.33f});
  // Gun, hand and markers go under the kick node rather than directly under weaponMesh. A movement
  // of that node carries them together and leaves the hip offset on weaponMesh untouched.
  engine::SceneObject& kick = *m.weaponMesh->CreateChild(kModelKick);
  BuildPistolBody(kick, p);
  BuildGripHand(kick, p);
  // The muzzle rod ends at 0.118 + 0.004 = 0.122, so flash and shots start 2 mm in front of it.
  m.muzzleFlash = Marker(kick, "muzzleFlash", {0, 0.031f, 0.124f});
  BuildMuzzleEffects(*m.muzzleFlash, 0.05f);
  m.shotOrigin = Marker(kick, "shotOrigin", {0, 0.031f, 0.124f});
  // Level with the middle of the ejection port along the slide, and outside its outer face at x
  // 0.0152, so a case starts clear of the gun.
  m.shellEjectPosition = Marker(kick, "shellEjectPosition", {0.02f, 0.036f, 0.012f});
  // Not part of the returned struct, so it has to be looked up by name.
  Marker(kick, "sights", {0, 0.05f, -0.066f});
  return m;
}

// Only weaponMesh is filled in. The muzzle, shot and shell pointers stay null, and code handling
// any WeaponModel has to allow for that.
WeaponModel BuildHandsModel(engine::SceneObject& weapon) {
  const Palette p;
  WeaponModel m;
  m.weaponMesh = weapon.CreateChild("weaponMesh");
  for (float side : {-1.f, 1.f}) BuildEmptyHand(*m.weaponMesh, p, side);
  return m;
}

// Call this after the gun's own parts exist, since the hands are placed from its "grip" and
// "foreEnd" children. A missing one leaves out that hand and is not an error.
void BuildGunHands(engine::SceneObject& kick, const WeaponData& weapon) {
  const Palette p;
  if (const engine::Transform* grip = kick.transform.Find("grip")) {
    engine::SceneObject* hand = kick.CreateChild("RightHand");
    // The local position can be copied as it is because the hand is made under the same parent as
    // the marker.
    hand->transform.SetLocalPosition(grip->localPosition());
    Box(*hand, "Palm", {{0.004f, 0, 0}, {0.04f, 0.06f, 0.045f}, {kGripRake, 0, 0}}, p.glove);
    Box(*hand, "TriggerFinger", {{0.018f, 0.03f, 0.03f}, {0.011f, 0.011f, 0.03f}}, p.glove);
    Rod(*hand, "Forearm", {0.01f, -0.06f, -0.16f}, 0.036f, 0.24f, {-25, 0, 0}, p.sleeve);
  }
  const engine::Transform* foreEnd = kick.transform.Find("foreEnd");
  // Pistols are held one-handed here as well as grenades, even if the model has a fore end.
  if (!foreEnd || weapon.weaponClass == WeaponClass::Grenade || weapon.weaponClass == WeaponClass::Pistol) return;
  engine::SceneObject* hand = kick.CreateChild("LeftHand");
  hand->transform.SetLocalPosition(foreEnd->localPosition());
  Box(*hand, "Fingers", {{0, -0.012f, 0}, {0.05f, 0.035f, 0.07f}}, p.glove);
  Rod(*hand, "Forearm", {-0.07f, -0.07f, -0.12f}, 0.036f, 0.26f, {-20, 35, 0}, p.sleeve);
}

// Flash and smoke scale with `size`; the light's range does not. At 0.05 the flash is 0.11 long
// and centred 0.03 ahead, so it runs from 0.025 behind the muzzle to 0.085 in front.
void BuildMuzzleEffects(engine::SceneObject& muzzle, float size) {
  auto flash = engine::MakeMaterial({1, 0.85f, 0.45f, 1});
  flash->emission = {1, 0.75f, 0.3f, 1};
  flash->unlit = true;
  Part(muzzle, "Flash", PrimitiveType::Sphere, {{0, 0, size * 0.6f}, {size, size, size * 2.2f}}, flash)
      ->GetComponent<engine::MeshRenderer>()
      ->castShadows = false;
  auto* light = muzzle.CreateChild("MuzzleLight")->AddComponent<engine::Light>();
  light->type = engine::LightType::Point;
  light->color = {1, 0.75f, 0.4f, 1};
  light->range = 3;
  auto smoke = [&](const char* name, float lifetime, float speed, int rate) {
    auto* s = muzzle.CreateChild(name)->AddComponent<engine::ParticleSystem>();
    // With playOnAwake and looping both off, an emitter stays quiet until something plays it, and
    // then runs for one burst.
    s->playOnAwake = false;
    s->looping = false;
    s->emissionRate = static_cast<float>(rate);
    s->startLifetime = lifetime;
    s->startSpeed = speed;
    s->startSize = size * 0.8f;
    s->endSize = size * 3.f;
    s->startColor = {0.85f, 0.85f, 0.85f, 0.25f};
    s->endColor = {0.8f, 0.8f, 0.8f, 0};
    s->gravityModifier = -0.02f; // smoke rises a little
    s->coneAngle = 20;
    s->maxParticles = 64;
  };
  // A short, quick puff: at speed 0.6 for 0.6 seconds it drifts about 0.36 m.
  smoke("muzzleSmoke", 0.6f, 0.6f, 3);
  // A slower, denser trail: 20 a second living 1.2 seconds makes about 24 particles at once, well
  // under the cap of 64.
  smoke("barrelSmoke", 1.2f, 0.15f, 20);
}

namespace {
struct ShellLook {
  const char* name;
  glm::vec3 size; // diameter, diameter, length
  glm::vec4 colour;
};
constexpr ShellLook kShells[] = {{"pistolShell", {0.009f, 0.009f, 0.02f}, {0.78f, 0.6f, 0.25f, 1}},
                                 {"rifleShell", {0.01f, 0.01f, 0.045f}, {0.8f, 0.62f, 0.26f, 1}},
                                 {"shotgunShell", {0.02f, 0.02f, 0.06f}, {0.7f, 0.12f, 0.1f, 1}}};

engine::AudioClipPtr ClipOf(engine::Scene& scene, const char* name) {
  // A scene may run without an audio system; the result is then null and the object is built
  // without its sound.
  const auto* audio = engine::AudioSystem::Of(scene.engine());
  return audio ? audio->clips().Get(name) : nullptr;
}

// Reaches the object and its direct children but nothing deeper, so it has to run after the parts
// have been added.
void Debris(engine::SceneObject& o) {
  o.SetLayer(kDebrisLayer);
  for (int i = 0; i < o.transform.childCount(); ++i) o.transform.GetChild(i)->object().SetLayer(kDebrisLayer);
}
} // namespace

engine::Template ShellTemplate(const std::string& name) {
  // The name is captured by value because the factory runs after this call has returned and its
  // argument may be gone.
  return {name, [name](engine::Scene& scene) {
            // An unknown name keeps the pistol shell's look, while the object still carries the
            // name that was asked for.
            const ShellLook* look = &kShells[0];
            for (const ShellLook& l : kShells)
              if (name == l.name) look = &l;
            engine::SceneObject* shell = scene.CreateObject(name);
            // The length is stored last but the cylinder's is along Y, so the two are swapped and
            // the case is turned by 90 degrees. For the rifle, 0.045 becomes a Y scale of 0.0225.
            // The collider is on the unturned parent and takes the size as stored.
            Part(*shell, "Case", PrimitiveType::Cylinder,
                 {{0, 0, 0}, {look->size.x, look->size.z * 0.5f, look->size.y}, {90, 0, 0}},
                 engine::MakeMaterial(look->colour));
            shell->AddComponent<engine::BoxCollider>()->SetSize(look->size);
            auto* body = shell->AddComponent<engine::Rigidbody>();
            body->SetMass(0.01f);
            body->drag = 0.1f;
            auto* e = shell->AddComponent<engine::ShellEjection>();
            if (auto clip = ClipOf(scene, engine::clipnames::kShell)) e->shellSounds.push_back(clip);
            Debris(*shell);
            return shell;
          }};
}

engine::Template LauncherRoundTemplate(const std::string& name) {
  return {name, [name](engine::Scene& scene) {
            engine::SceneObject* round = scene.CreateObject(name);
            Part(*round, "Shell", PrimitiveType::Sphere, {{0, 0, 0}, {0.04f, 0.04f, 0.07f}},
                 engine::MakeMaterial({0.3f, 0.33f, 0.22f, 1}));
            // No collider or rigidbody is added here, unlike for shells and grenades; the
            // projectile component is what moves the round.
            auto* arrow = round->AddComponent<engine::ArrowProjectile>();
            arrow->explodeOnImpact = true;
            arrow->gravityScale = 0.6f;
            arrow->blast = {.radius = 5, .damage = 180, .force = 12, .upwards = 1};
            Debris(*round);
            return round;
          }};
}

engine::Template GrenadeTemplate(const std::string& name) {
  return {name, [name](engine::Scene& scene) {
            engine::SceneObject* grenade = scene.CreateObject(name);
            Part(*grenade, "Body", PrimitiveType::Sphere, {{0, 0, 0}, {0.065f, 0.08f, 0.065f}},
                 engine::MakeMaterial({0.3f, 0.33f, 0.22f, 1}));
            // The fuse spans 0.035 to 0.055 in height and the body ends at 0.04, so 15 mm stick
            // out on top.
            Part(*grenade, "Fuse", PrimitiveType::Cylinder, {{0, 0.045f, 0}, {0.02f, 0.01f, 0.02f}},
                 engine::MakeMaterial({0.18f, 0.19f, 0.2f, 1}));
            // Matches half the body's height of 0.08. At the sides, where the body's radius is
            // 0.0325, the collider is slightly larger than what is seen.
            grenade->AddComponent<engine::SphereCollider>()->SetRadius(0.04f);
            auto* body = grenade->AddComponent<engine::Rigidbody>();
            body->SetMass(0.4f);
            body->angularDrag = 0.5f;
            auto* g = grenade->AddComponent<engine::GrenadeProjectile>();
            g->bounceSound = ClipOf(scene, engine::clipnames::kShell);
            Debris(*grenade);
            return grenade;
          }};
}

} // namespace content
