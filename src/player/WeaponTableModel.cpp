/*
 * Turns a weapon's table entry into a small tree of primitive parts and named empty points.
 * BuildWeaponModel makes the outer object and its kick child, then hands the kick to the gun or
 * grenade builder, so the parts and points all hang below it. For guns, LayoutOf first divides the
 * length, and the rest is placed from those shares, with the origin at the receiver's centre.
 * ModelPoint later finds points by the same name strings, so renaming one here breaks its lookup.
 */
#include "player/WeaponTableModel.h"

#include "platform/render/MeshRenderer.h"
#include <cmath>

namespace {

using engine::PrimitiveType;
using engine::SceneObject;

constexpr glm::vec3 kGunmetal{0.18f, 0.19f, 0.2f};
constexpr glm::vec3 kGrip{0.1f, 0.1f, 0.1f};
constexpr float kWear = 1.6f; // edges and sights in a lighter tone of the main colour

// One primitive part: boxes take `size` as it is; cylinders run along +Z, `size` = (diameter,
// diameter, length).
SceneObject* Part(SceneObject& parent, PrimitiveType type, const glm::vec3& colour, const char* name,
                  const glm::vec3& at, const glm::vec3& size) {
  SceneObject* o = engine::CreatePrimitive(parent.scene(), type, glm::vec4(colour, 1), name);
  // The primitive is created in the scene and then hung under its parent, so the position, angles
  // and scale set below are in the parent's frame.
  o->transform.SetParent(&parent.transform, false);
  o->transform.SetLocalPosition(at);
  if (type == PrimitiveType::Cylinder) {
    o->transform.SetLocalEulerAngles({90, 0, 0});
    // The quarter turn lays the cylinder's own Y axis along Z, so the length goes into the Y
    // scale. It is halved to suit a primitive two units tall: the 0.3 m scope gets a Y scale of
    // 0.15.
    o->transform.SetLocalScale({size.x, size.z * 0.5f, size.y});
  } else {
    o->transform.SetLocalScale(size);
  }
  return o;
}

SceneObject* Point(SceneObject& parent, const char* name, const glm::vec3& at) {
  SceneObject* o = parent.CreateChild(name);
  o->transform.SetLocalPosition(at);
  return o;
}

// The shares of a gun's length in metres, with `bore` as the barrel's diameter. The stock has no
// field: BuildGun takes it as what the receiver and barrel leave over.
struct Layout {
  float length, receiver, barrel, bore;
};

// The receiver sits from z = -receiver/2 to +receiver/2; the barrel runs on from its front.
Layout LayoutOf(const WeaponModel& m) {
  const float l = m.length;
  const bool shortGun = m.shape == "pistol";
  // A pistol's slide runs nearly its whole length, the barrel just showing ahead of it.
  const float receiver = shortGun ? 0.85f * l : 0.35f * l;
  const float stock = shortGun || m.shape == "launcher" || m.shape == "minigun" ? 0 : 0.28f * l;
  // A 1 m rifle gives receiver 0.35, stock 0.28 and barrel 0.37. The 4 cm floor keeps a short
  // barrel visible: a 0.2 m pistol has 0.17 of receiver and 0.03 left, raised to 0.04, so the
  // model ends up 1 cm longer than its table length.
  return {l, receiver, std::max(l - receiver - stock, 0.04f), m.shape == "shotgun" ? 0.028f : 0.018f};
}

// The shape is compared as text, and one that matches no case still gives a whole gun with a plain
// barrel, box magazine and stock. The drum flag is tested before the shape, so a shotgun with a
// drum gets no magazine tube.
void BuildGun(SceneObject& mesh, const WeaponData& w) {
  const WeaponModel& m = w.model;
  const Layout lay = LayoutOf(m);
  const glm::vec3 main = m.colour;
  // Brightening can push a channel past 1 (0.7 becomes 1.12), so each is capped.
  const glm::vec3 wear = glm::min(main * kWear, glm::vec3(1));
  // Half the receiver: z = rz is its front face, where the barrel starts, and -rz its rear face.
  const float rz = lay.receiver * 0.5f;
  const bool pistol = m.shape == "pistol";
  const float height = pistol ? 0.035f : 0.06f;
  Part(mesh, PrimitiveType::Box, main, "receiver", {0, 0, 0}, {0.04f, height, lay.receiver});
  Part(mesh, PrimitiveType::Box, wear, "receiverEdge", {0, height * 0.5f, 0}, {0.042f, 0.006f, lay.receiver});
  // The barrel's centre, since parts are placed by their middle. For the 1 m rifle it is 0.175 +
  // 0.185 = 0.36.
  const float barrelZ = rz + lay.barrel * 0.5f;
  if (m.shape == "minigun") {
    // The barrels turn together about the bore's axis: one cluster object carries them.
    SceneObject* cluster = Point(mesh, kBarrelCluster, {0, 0, 0});
    // The table's default is a single barrel, which would not read as a cluster, so fewer than
    // three become three.
    const int n = std::max(m.barrels, 3);
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      Part(*cluster, PrimitiveType::Cylinder, kGunmetal, "barrel",
           {0.022f * std::cos(a), 0.022f * std::sin(a), barrelZ}, {0.014f, 0.014f, lay.barrel});
    }
    Part(*cluster, PrimitiveType::Cylinder, wear, "barrelClamp", {0, 0, rz + lay.barrel * 0.8f}, {0.07f, 0.07f, 0.02f});
    Part(mesh, PrimitiveType::Box, main, "ammoBox", {-0.05f, -0.06f, 0}, {0.06f, 0.08f, 0.12f});
    Part(mesh, PrimitiveType::Box, kGrip, "carryHandle", {0, 0.06f, 0}, {0.02f, 0.04f, 0.12f});
  } else if (m.shape == "launcher") {
    // The tube is 10 cm longer than the barrel and set 5 cm back, so its front still ends at the
    // barrel's end while its rear reaches 10 cm into the receiver.
    Part(mesh, PrimitiveType::Cylinder, main, "tube", {0, 0.01f, barrelZ - 0.05f}, {0.07f, 0.07f, lay.barrel + 0.1f});
    Part(mesh, PrimitiveType::Cylinder, wear, "tubeMouth", {0, 0.01f, rz + lay.barrel}, {0.075f, 0.075f, 0.02f});
  } else {
    Part(mesh, PrimitiveType::Cylinder, kGunmetal, "barrel", {0, height * 0.2f, barrelZ},
         {lay.bore, lay.bore, lay.barrel});
  }
  // Grip and trigger guard.
  Part(mesh, PrimitiveType::Box, kGrip, "grip", {0, -height * 0.5f - 0.04f, -rz * 0.6f}, {0.03f, 0.08f, 0.035f});
  Part(mesh, PrimitiveType::Box, wear, "triggerGuard", {0, -height * 0.5f - 0.012f, -rz * 0.6f + 0.035f},
       {0.008f, 0.008f, 0.04f});
  // Magazine, drum or tube.
  if (m.drum)
    Part(mesh, PrimitiveType::Cylinder, main, "drum", {0, -height - 0.04f, rz * 0.3f}, {0.11f, 0.11f, 0.05f});
  else if (m.shape == "shotgun")
    Part(mesh, PrimitiveType::Cylinder, main, "magazineTube", {0, -0.01f, barrelZ - lay.barrel * 0.15f},
         {0.024f, 0.024f, lay.barrel * 0.7f});
  else if (m.shape != "launcher" && m.shape != "minigun")
    Part(mesh, PrimitiveType::Box, kGunmetal, "magazine", {0, -height * 0.5f - 0.05f, pistol ? -rz * 0.6f : rz * 0.4f},
         {0.025f, 0.1f, 0.04f});
  // Stock.
  if (!pistol && m.shape != "launcher" && m.shape != "minigun") {
    // This comes to 0.28 of the length, unless LayoutOf raised the barrel to its floor; the extra
    // is then taken from the stock.
    const float stock = lay.length - lay.receiver - lay.barrel;
    Part(mesh, PrimitiveType::Box, main, "stock", {0, -0.01f, -rz - stock * 0.5f}, {0.035f, 0.07f, stock});
    Part(mesh, PrimitiveType::Box, kGrip, "buttPad", {0, -0.01f, -rz - stock}, {0.037f, 0.075f, 0.01f});
  }
  // Sights or scope.
  if (m.scope) {
    // The scope is 0.3 m long and centred on the receiver, so its rear end lies at z = -0.15.
    Point(mesh, "sights", {0, height * 0.5f + 0.04f, -0.15f}); // the eyepiece
    Part(mesh, PrimitiveType::Cylinder, kGrip, "scope", {0, height * 0.5f + 0.04f, 0}, {0.04f, 0.04f, 0.3f});
    Part(mesh, PrimitiveType::Cylinder, wear, "scopeLens", {0, height * 0.5f + 0.04f, 0.15f}, {0.048f, 0.048f, 0.02f});
    Part(mesh, PrimitiveType::Box, kGunmetal, "scopeMount", {0, height * 0.5f + 0.012f, 0}, {0.02f, 0.025f, 0.08f});
  } else {
    // The front post is 2 cm tall and centred 1 cm above the receiver, so its tip is 2 cm up; the
    // eye point at 2.1 cm looks just over it.
    Point(mesh, "sights",
          {0, height * 0.5f + 0.021f, -rz + 0.01f}); // over the rear sight, level with the front post's tip
    Part(mesh, PrimitiveType::Box, wear, "rearSight", {0, height * 0.5f + 0.01f, -rz + 0.01f}, {0.02f, 0.015f, 0.01f});
    Part(mesh, PrimitiveType::Box, wear, "frontSight",
         {0, height * 0.5f + 0.01f, pistol ? rz - 0.01f : rz + lay.barrel * 0.9f}, {0.006f, 0.02f, 0.01f});
  }
  if (m.shape == "smg" || m.shape == "rifle" || m.shape == "mg")
    Part(mesh, PrimitiveType::Box, main, "handguard", {0, height * 0.1f, rz + lay.barrel * 0.25f},
         {0.045f, 0.045f, lay.barrel * 0.5f});
  Point(mesh, "muzzle", {0, height * 0.2f, rz + lay.barrel});
  // The receiver is 4 cm wide, so x = 0.03 puts the point 1 cm outside its right side.
  Point(mesh, "shellEjection", {0.03f, height * 0.3f, rz * 0.3f});
  // Where the hands go: the right on the grip, the left under the fore-end.
  Point(mesh, "grip", {0, -height * 0.5f - 0.04f, -rz * 0.6f});
  Point(mesh, "foreEnd", {0, -height * 0.5f - 0.01f, rz + lay.barrel * 0.3f});
}

// Only the colour comes from the table; the sizes are fixed and the model's length is ignored.
// There are no "grip" or "foreEnd" points here, so code that places hands must cope without them.
void BuildGrenade(SceneObject& mesh, const WeaponData& w) {
  const glm::vec3 main = w.model.colour;
  Part(mesh, PrimitiveType::Sphere, main, "body", {0, 0, 0}, {0.065f, 0.08f, 0.065f});
  Part(mesh, PrimitiveType::Box, glm::min(main * kWear, glm::vec3(1)), "band", {0, 0, 0}, {0.067f, 0.01f, 0.067f});
  Part(mesh, PrimitiveType::Cylinder, kGunmetal, "fuse", {0, 0.045f, 0}, {0.02f, 0.02f, 0.02f});
  Part(mesh, PrimitiveType::Box, kGunmetal, "lever", {0.015f, 0.03f, 0}, {0.01f, 0.05f, 0.015f});
  Part(mesh, PrimitiveType::Cylinder, glm::vec3(0.7f), "pinRing", {-0.02f, 0.05f, 0}, {0.018f, 0.018f, 0.003f});
  Part(mesh, PrimitiveType::Box, glm::min(main * kWear, glm::vec3(1)), "topCap", {0, 0.04f, 0}, {0.03f, 0.01f, 0.03f});
  Part(mesh, PrimitiveType::Box, main, "bottomCap", {0, -0.04f, 0}, {0.035f, 0.008f, 0.035f});
  Part(mesh, PrimitiveType::Box, kGunmetal, "spoon", {0.02f, 0.0f, 0}, {0.006f, 0.06f, 0.012f});
  Point(mesh, "muzzle", {0, 0, 0.04f});
  Point(mesh, "shellEjection", {0, 0, 0});
  Point(mesh, "sights", {0, 0.06f, -0.1f});
}

} // namespace

// The grenade test comes first, so a grenade is built even with a length of 0. An unarmed weapon,
// or a gun without a length, still gets both objects, just with nothing under the kick.
SceneObject* BuildWeaponModel(SceneObject& parent, const WeaponData& weapon) {
  SceneObject* mesh = parent.CreateChild("weaponMesh");
  SceneObject* kick = mesh->CreateChild(kModelKick);
  if (weapon.weaponClass == WeaponClass::Grenade)
    BuildGrenade(*kick, weapon);
  else if (!weapon.unarmed && weapon.model.length > 0)
    BuildGun(*kick, weapon);
  return mesh;
}

// Searches in two steps because the points are children of the kick, not of the mesh. Gives null
// when the mesh has no kick child.
engine::Transform* ModelPoint(const SceneObject& mesh, std::string_view name) {
  const engine::Transform* kick = mesh.transform.Find(kModelKick);
  return kick ? kick->Find(name) : nullptr;
}
