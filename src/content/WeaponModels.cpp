#include "content/WeaponModels.h"

#include "content/Parts.h"
#include "platform/render/Material.h"

namespace content {

namespace {
using engine::PrimitiveType;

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
  return Part(parent, name, PrimitiveType::Cylinder,
              {at, {2 * radius, length * 0.5f, 2 * radius}, euler + glm::vec3(90, 0, 0)}, m);
}

engine::SceneObject* Marker(engine::SceneObject& parent, const char* name, glm::vec3 at) {
  engine::SceneObject* o = parent.CreateChild(name);
  o->transform.SetLocalPosition(at);
  return o;
}

constexpr float kGripRake = 14; // degrees the grip leans back

void BuildPistolBody(engine::SceneObject& mesh, const Palette& p) {
  Box(mesh, "Slide", {{0, 0.03f, 0.02f}, {0.028f, 0.03f, 0.19f}}, p.gunmetal);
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
  Box(mesh, "FrontSightDot", {{0, 0.049f, 0.1016f}, {0.0025f, 0.0025f, 0.001f}}, p.sightDot);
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
  engine::SceneObject* hand = hands.CreateChild(side < 0 ? "LeftHand" : "RightHand");
  hand->transform.SetLocalPosition({side * 0.16f, -0.15f, 0.34f});
  hand->transform.SetLocalEulerAngles({10, -side * 14, side * 8});
  Box(*hand, "Fist", {{0, 0, 0}, {0.075f, 0.058f, 0.07f}}, p.glove);
  Box(*hand, "Knuckles", {{0, 0.018f, 0.034f}, {0.078f, 0.022f, 0.016f}}, p.glove);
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
  BuildPistolBody(*m.weaponMesh, p);
  BuildGripHand(*m.weaponMesh, p);
  m.muzzleFlash = Marker(*m.weaponMesh, "muzzleFlash", {0, 0.031f, 0.124f});
  Part(*m.muzzleFlash, "Flash", PrimitiveType::Sphere, {{0, 0, 0.012f}, {0.03f, 0.03f, 0.05f}}, p.flash)
      ->SetActive(false);
  m.shotOrigin = Marker(*m.weaponMesh, "shotOrigin", {0, 0.031f, 0.124f});
  m.shellEjectPosition = Marker(*m.weaponMesh, "shellEjectPosition", {0.02f, 0.036f, 0.012f});
  return m;
}

WeaponModel BuildHandsModel(engine::SceneObject& weapon) {
  const Palette p;
  WeaponModel m;
  m.weaponMesh = weapon.CreateChild("weaponMesh");
  for (float side : {-1.f, 1.f}) BuildEmptyHand(*m.weaponMesh, p, side);
  return m;
}

} // namespace content
