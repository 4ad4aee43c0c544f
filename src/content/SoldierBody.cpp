/*
 * Builds a person from tables of shapes to show, limbs that get colliders and masses, and joints
 * that tie the limbs together. The rig's parts become bones, the shapes are merged into one
 * skinned mesh cached per look, and each limb gets a kinematic body. The limbs are listed on a
 * SoldierBody, whose GoLimp later hangs them all from the root and hands them to physics. Parts
 * are found by name throughout, so the names must agree between the tables and the rig. CopyPose
 * matches names in the same way to give a corpse the pose of a body.
 */
#include "content/SoldierBody.h"

#include "platform/anim/SoldierRig.h"

#include "content/ModelKit.h"
#include "platform/core/Engine.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/CorpseRemover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <tuple>

namespace content {

namespace {

using engine::SceneObject;

// The side's colours beyond the uniform and band: vests, helmets and pads.
struct Dress {
  Paint uniform, band, gear;
};
// Only enemies depend on the desert flag; a friend gets blue-grey camouflage with it on or off.
Dress DressFor(const SoldierLook& look) {
  if (look.side == Side::Friend) return {Paint::CamoBlueGrey, Paint::LightBlueBand, Paint::BlueGrey};
  // Olive gear on either camouflage: a sand soldier on sand still shows a dark vest and helmet far off.
  return {look.desert ? Paint::CamoSand : Paint::CamoOlive, Paint::RedBand, Paint::Olive};
}

// The visible shapes of each part, in the part's own space. Gear paints stand in for the side's.
constexpr Paint kGear = Paint::Rust; // replaced by Dress::gear when built
// In these tables a shape's place is an offset from its part's origin. The belt is 0.02 wider and
// deeper than the hips, so it stands out 0.01 on each side; faces lying in the same plane would
// flicker.
constexpr ModelPart kPelvis[] = {
    {.name = "Hips", .size = {0.32f, 0.18f, 0.2f}, .paint = Paint::Uniform},
    {.name = "Belt", .size = {0.34f, 0.05f, 0.22f}, .at = {0, 0.07f, 0}, .paint = Paint::Rubber},
    {.name = "Holster", .size = {0.06f, 0.12f, 0.08f}, .at = {0.18f, 0, 0.02f}, .paint = Paint::Rubber},
};
constexpr ModelPart kTorso[] = {
    {.name = "Belly", .size = {0.3f, 0.24f, 0.19f}, .at = {0, 0.11f, 0}, .paint = Paint::Uniform},
};
// The vest's front is at 0.26 / 2 = 0.13. A pouch runs from 0.14 - 0.025 = 0.115 to 0.165, so its
// back is sunk into the vest and no gap shows.
constexpr ModelPart kChest[] = {
    {.name = "Shirt", .size = {0.4f, 0.28f, 0.21f}, .at = {0, 0.09f, 0}, .paint = Paint::Uniform},
    {.name = "Vest", .shape = ModelShape::Chamfer, .size = {0.36f, 0.3f, 0.26f}, .at = {0, 0.05f, 0}, .paint = kGear},
    {.name = "Pouch", .size = {0.08f, 0.09f, 0.05f}, .at = {-0.1f, -0.04f, 0.14f}, .paint = kGear},
    {.name = "Pouch2", .size = {0.08f, 0.09f, 0.05f}, .at = {0, -0.04f, 0.14f}, .paint = kGear},
    {.name = "Pouch3", .size = {0.08f, 0.09f, 0.05f}, .at = {0.1f, -0.04f, 0.14f}, .paint = kGear},
    {.name = "Radio", .size = {0.1f, 0.16f, 0.06f}, .at = {0.07f, 0.06f, -0.15f}, .paint = Paint::Rubber},
    {.name = "Collar", .size = {0.2f, 0.04f, 0.16f}, .at = {0, 0.19f, 0}, .paint = kGear},
};
constexpr ModelPart kNeck[] = {
    {.name = "Throat",
     .shape = ModelShape::Cylinder,
     .size = {0.09f, 0.09f, 0.09f},
     .at = {0, 0.03f, 0},
     .paint = Paint::Skin},
};
// The face reaches forward to 0.11 and the visor to 0.1 + 0.02 = 0.12, which keeps the glass ahead
// of the skin. Moving either one means checking the other.
constexpr ModelPart kHead[] = {
    {.name = "Face",
     .shape = ModelShape::Sphere,
     .size = {0.2f, 0.23f, 0.22f},
     .at = {0, 0.1f, 0},
     .paint = Paint::Skin},
    {.name = "Helmet",
     .shape = ModelShape::Sphere,
     .size = {0.25f, 0.17f, 0.27f},
     .at = {0, 0.165f, -0.01f},
     .paint = kGear},
    {.name = "Visor", .size = {0.2f, 0.045f, 0.04f}, .at = {0, 0.12f, 0.1f}, .paint = Paint::Glass},
    {.name = "VisorBand", .size = {0.23f, 0.03f, 0.2f}, .at = {0, 0.12f, 0}, .paint = Paint::Rubber},
};
// A bomber's vest: sticks of explosive round the chest, a detonator box and its wire.
constexpr ModelPart kExplosiveVest[] = {
    {.name = "Charge",
     .shape = ModelShape::Cylinder,
     .size = {0.055f, 0.2f, 0.055f},
     .at = {-0.13f, 0.02f, 0.15f},
     .paint = Paint::Rust},
    {.name = "Charge2",
     .shape = ModelShape::Cylinder,
     .size = {0.055f, 0.2f, 0.055f},
     .at = {-0.065f, 0.02f, 0.16f},
     .paint = Paint::Rust},
    {.name = "Charge3",
     .shape = ModelShape::Cylinder,
     .size = {0.055f, 0.2f, 0.055f},
     .at = {0.065f, 0.02f, 0.16f},
     .paint = Paint::Rust},
    {.name = "Charge4",
     .shape = ModelShape::Cylinder,
     .size = {0.055f, 0.2f, 0.055f},
     .at = {0.13f, 0.02f, 0.15f},
     .paint = Paint::Rust},
    {.name = "Strap", .size = {0.4f, 0.035f, 0.28f}, .at = {0, 0.02f, 0}, .paint = Paint::Rubber},
    {.name = "Detonator", .size = {0.08f, 0.06f, 0.04f}, .at = {0, 0.13f, 0.16f}, .paint = Paint::Gunmetal},
    {.name = "Wire",
     .size = {0.01f, 0.01f, 0.2f},
     .at = {0.05f, 0.13f, 0.08f},
     .turn = {0, 35, 0},
     .paint = Paint::RedBand},
};
// Enemies cover the lower face: a dark band that reads as hostile up close.
constexpr ModelPart kFaceBand = {
    .name = "FaceBand", .size = {0.16f, 0.045f, 0.04f}, .at = {0, 0.035f, 0.09f}, .paint = Paint::Rubber};
// Limb shapes hang down from the joint: the sleeve runs from 0.02 above it to 0.28 below, the
// overlap hiding the seam at the shoulder. Left and right limbs use the same table, so the shapes
// stay centred on x = 0.
constexpr ModelPart kUpperArm[] = {
    {.name = "Sleeve", .size = {0.1f, 0.3f, 0.1f}, .at = {0, -0.13f, 0}, .paint = Paint::Uniform},
    {.name = "Band", .size = {0.112f, 0.08f, 0.112f}, .at = {0, -0.09f, 0}, .paint = Paint::Band},
    {.name = "Shoulder",
     .shape = ModelShape::Sphere,
     .size = glm::vec3(0.12f),
     .at = {0, -0.01f, 0},
     .paint = Paint::Uniform},
};
constexpr ModelPart kLowerArm[] = {
    {.name = "Forearm", .size = {0.09f, 0.27f, 0.09f}, .at = {0, -0.13f, 0}, .paint = Paint::Uniform},
    {.name = "Cuff", .size = {0.095f, 0.04f, 0.095f}, .at = {0, -0.24f, 0}, .paint = Paint::Rubber},
};
constexpr ModelPart kHand[] = {
    {.name = "Glove", .size = {0.08f, 0.1f, 0.09f}, .at = {0, -0.05f, 0}, .paint = Paint::Rubber},
};
constexpr ModelPart kUpperLeg[] = {
    {.name = "Thigh", .size = {0.15f, 0.44f, 0.16f}, .at = {0, -0.2f, 0}, .paint = Paint::Uniform},
    {.name = "LegPocket", .size = {0.03f, 0.12f, 0.1f}, .at = {0, -0.2f, 0}, .paint = kGear},
    {.name = "KneePad", .size = {0.11f, 0.09f, 0.04f}, .at = {0, -0.41f, 0.08f}, .paint = kGear},
};
constexpr ModelPart kLowerLeg[] = {
    {.name = "Shin", .size = {0.12f, 0.42f, 0.13f}, .at = {0, -0.21f, 0}, .paint = Paint::Uniform},
};
constexpr ModelPart kBoot[] = {
    {.name = "Sole", .size = {0.12f, 0.1f, 0.27f}, .at = {0, 0, 0.04f}, .paint = Paint::Rubber},
};
// Held in the right hand: turned X +90 its forward runs down the arm.
constexpr ModelPart kRifle[] = {
    {.name = "Receiver", .size = {0.05f, 0.09f, 0.34f}, .at = {0, 0.02f, 0.05f}, .paint = Paint::Gunmetal},
    {.name = "Grip",
     .size = {0.035f, 0.09f, 0.04f},
     .at = {0, -0.05f, -0.02f},
     .turn = {-15, 0, 0},
     .paint = Paint::Gunmetal},
    {.name = "Stock", .size = {0.045f, 0.1f, 0.22f}, .at = {0, 0.0f, -0.22f}, .paint = Paint::Wood},
    {.name = "Magazine",
     .size = {0.035f, 0.15f, 0.06f},
     .at = {0, -0.07f, 0.11f},
     .turn = {-18, 0, 0},
     .paint = Paint::Gunmetal},
    {.name = "Handguard", .size = {0.055f, 0.065f, 0.22f}, .at = {0, 0.02f, 0.32f}, .paint = Paint::Wood},
    {.name = "Barrel",
     .shape = ModelShape::Cylinder,
     .size = {0.022f, 0.3f, 0.022f},
     .at = {0, 0.035f, 0.55f},
     .turn = {90, 0, 0},
     .paint = Paint::Gunmetal},
    {.name = "Sight", .size = {0.02f, 0.04f, 0.04f}, .at = {0, 0.085f, 0.02f}, .paint = Paint::Gunmetal},
};
// The slide ends at 0.05 + 0.19 / 2 = 0.145 and Build puts the pistol's muzzle at 0.15, just in
// front. The rifle's barrel ends at 0.55 + 0.3 / 2 = 0.70, which is its muzzle's distance. A
// change of length here needs the same change there.
constexpr ModelPart kPistol[] = {
    {.name = "Slide", .size = {0.03f, 0.04f, 0.19f}, .at = {0, 0.03f, 0.05f}, .paint = Paint::Gunmetal},
    {.name = "Grip",
     .size = {0.028f, 0.1f, 0.045f},
     .at = {0, -0.02f, -0.01f},
     .turn = {-15, 0, 0},
     .paint = Paint::Rubber},
};

struct PartLook {
  std::string_view part;
  // A view of one of the constant tables above, which live as long as the program; nothing is
  // owned here.
  std::span<const ModelPart> shapes;
};
// Each name has to be a part of the rig, because BoneOf gives an unknown name the index kept for
// the weapon.
const PartLook kLooks[] = {
    {"pelvis", kPelvis},      {"torso", kTorso},        {"chest", kChest},        {"neck", kNeck},
    {"head", kHead},          {"upperArmL", kUpperArm}, {"lowerArmL", kLowerArm}, {"handL", kHand},
    {"upperArmR", kUpperArm}, {"lowerArmR", kLowerArm}, {"handR", kHand},         {"upperLegL", kUpperLeg},
    {"lowerLegL", kLowerLeg}, {"bootL", kBoot},         {"upperLegR", kUpperLeg}, {"lowerLegR", kLowerLeg},
    {"bootR", kBoot},
};

// The limbs that fall as bodies: their collider (in the part's space) and mass. Hands ride on the
// forearms, boots on the shins, the neck on the chest.
enum class Shape { Box, Capsule, Sphere };
struct LimbSpec {
  std::string_view part;
  Shape shape;
  glm::vec3 size; // box: size; capsule: radius, height; sphere: radius
  // Also read back through the collider in GoLimp, where it decides which limb is nearest to the
  // hit.
  glm::vec3 center;
  float mass;
};
// The pelvis stays first, as SoldierBody::limbs() promises that order. The twelve masses add up to
// 80. The forearm capsule, 0.36 long against a 0.27 sleeve, reaches past the cuff to cover the
// hand, which has no body of its own.
constexpr LimbSpec kLimbs[] = {
    {"pelvis", Shape::Box, {0.32f, 0.2f, 0.2f}, {0, 0, 0}, 12},
    {"torso", Shape::Box, {0.3f, 0.22f, 0.19f}, {0, 0.11f, 0}, 10},
    {"chest", Shape::Box, {0.4f, 0.28f, 0.26f}, {0, 0.08f, 0}, 15},
    {"head", Shape::Sphere, {0.13f, 0, 0}, {0, 0.11f, 0}, 5},
    {"upperArmL", Shape::Capsule, {0.055f, 0.3f, 0}, {0, -0.13f, 0}, 3},
    {"lowerArmL", Shape::Capsule, {0.05f, 0.36f, 0}, {0, -0.17f, 0}, 2.5f},
    {"upperArmR", Shape::Capsule, {0.055f, 0.3f, 0}, {0, -0.13f, 0}, 3},
    {"lowerArmR", Shape::Capsule, {0.05f, 0.36f, 0}, {0, -0.17f, 0}, 2.5f},
    {"upperLegL", Shape::Capsule, {0.075f, 0.44f, 0}, {0, -0.2f, 0}, 8},
    {"lowerLegL", Shape::Capsule, {0.065f, 0.46f, 0}, {0, -0.23f, 0}, 5.5f},
    {"upperLegR", Shape::Capsule, {0.075f, 0.44f, 0}, {0, -0.2f, 0}, 8},
    {"lowerLegR", Shape::Capsule, {0.065f, 0.46f, 0}, {0, -0.23f, 0}, 5.5f},
};

// How each limb hangs from the one above it (degrees). Hinges turn forward about their axis:
// a forearm raises toward the front, a shin folds toward the back.
struct JointSpec {
  // Both names must appear in kLimbs: Build looks up the two bodies and uses them without a null
  // test.
  std::string_view part, parent;
  engine::JointKind kind;
  glm::vec3 axis, swingAxis;
  // The head's 40, 30, 45 allow 40 degrees about its swing axis, 30 about the third axis and 45 of
  // twist. A hinge leaves c unused: the shin's 0 and 135 are its straight and fully folded ends.
  float a, b, c; // cone: swing about the swing axis, swing about the third axis, twist; hinge: low, high
};
constexpr glm::vec3 kUp{0, 1, 0}, kDown{0, -1, 0}, kRight{1, 0, 0}, kLeft{-1, 0, 0};
// Eleven joints tie twelve bodies into a tree with the pelvis at its top, each other limb having
// one parent. A quarter turn about kRight takes a hanging limb from (0, -1, 0) to (0, 0, -1),
// behind the body; about kLeft it goes to (0, 0, 1), in front. That is why knees and elbows use
// opposite axes.
constexpr JointSpec kJoints[] = {
    {"torso", "pelvis", engine::JointKind::ConeTwist, kUp, kRight, 25, 15, 15},
    {"chest", "torso", engine::JointKind::ConeTwist, kUp, kRight, 20, 15, 15},
    {"head", "chest", engine::JointKind::ConeTwist, kUp, kRight, 40, 30, 45},
    {"upperArmL", "chest", engine::JointKind::ConeTwist, kDown, kRight, 80, 60, 35},
    {"upperArmR", "chest", engine::JointKind::ConeTwist, kDown, kRight, 80, 60, 35},
    {"lowerArmL", "upperArmL", engine::JointKind::Hinge, kLeft, kRight, 0, 130, 0},
    {"lowerArmR", "upperArmR", engine::JointKind::Hinge, kLeft, kRight, 0, 130, 0},
    {"upperLegL", "pelvis", engine::JointKind::ConeTwist, kDown, kRight, 70, 30, 20},
    {"upperLegR", "pelvis", engine::JointKind::ConeTwist, kDown, kRight, 70, 30, 20},
    {"lowerLegL", "upperLegL", engine::JointKind::Hinge, kRight, kUp, 0, 135, 0},
    {"lowerLegR", "upperLegR", engine::JointKind::Hinge, kRight, kUp, 0, 135, 0},
};

// Searches depth first and returns the first match. The starting object's own name is not tested,
// and case counts: "chest" is the rig part, "Chest" the body under it.
SceneObject* FindBelow(const engine::Transform& t, std::string_view name) {
  for (int i = 0; i < t.childCount(); ++i) {
    SceneObject& child = t.GetChild(i)->object();
    if (child.name() == name) return &child;
    if (SceneObject* found = FindBelow(child.transform, name)) return found;
  }
  return nullptr;
}

// Reaches the objects that exist at the time of the call; a child created later needs its layer
// set separately, as the chest's body does in Build.
void SetLayerBelow(SceneObject& o, int layer) {
  o.SetLayer(layer);
  for (int i = 0; i < o.transform.childCount(); ++i) SetLayerBelow(o.transform.GetChild(i)->object(), layer);
}

// The rig part of each bone of the soldier's skin: the rig in order, then the held weapon.
int BoneOf(std::string_view part) {
  const auto* rig = std::find_if(std::begin(engine::kSoldierRig), std::end(engine::kSoldierRig),
                                 [&](const engine::SoldierRigPart& p) { return p.name == part; });
  // When nothing matches, the search stops at the end and this gives the rig's size. That is the
  // weapon's bone, since Build appends the weapon after all the rig parts.
  return static_cast<int>(rig - std::begin(engine::kSoldierRig));
}

// Anything other than a rifle gets the pistol's shapes, so MakeSkin rules out HeldWeapon::None
// before calling.
std::span<const ModelPart> WeaponShapes(HeldWeapon weapon) {
  return weapon == HeldWeapon::Rifle ? std::span<const ModelPart>(kRifle) : std::span<const ModelPart>(kPistol);
}

// What a soldier of one look shows, merged into one sub-mesh a material on its bones.
struct SoldierSkin {
  std::vector<glm::mat4> bindPoses;
  std::vector<engine::SkinnedSubMesh> subMeshes;
};

// Reads the bones' present transforms, so the rig must still stand in its rest pose: the shapes
// are attached to the bones as they are placed at this moment.
SoldierSkin MakeSkin(const SoldierLook& look, const SceneObject& root,
                     std::span<const engine::Ref<SceneObject>> bones) {
  const Dress dress = DressFor(look);
  const ModelOptions options{.uniform = dress.uniform, .band = dress.band};
  engine::SkinBuilder skin;
  // Bones are measured relative to the root, which makes the result independent of where the first
  // soldier of a look was placed. Later soldiers elsewhere in the world can then share it.
  const glm::mat4 toRoot = root.transform.worldToLocalMatrix();
  for (const engine::Ref<SceneObject>& bone : bones) skin.AddBone(toRoot * bone->transform.localToWorldMatrix());
  for (const PartLook& partLook : kLooks) {
    // A copy, because the tables are constant and shared by all looks while the gear colour and
    // the extras differ.
    std::vector<ModelPart> shapes(partLook.shapes.begin(), partLook.shapes.end());
    for (ModelPart& s : shapes)
      if (s.paint == kGear) s.paint = dress.gear;
    if (partLook.part == "head" && look.side == Side::Enemy) shapes.push_back(kFaceBand);
    // These are added after the gear colours are swapped in. The charges are painted Rust, the
    // same value as kGear, so adding them before that loop would turn them into the side's gear
    // colour.
    if (partLook.part == "chest" && look.explosiveVest)
      shapes.insert(shapes.end(), std::begin(kExplosiveVest), std::end(kExplosiveVest));
    AddModelToSkin(skin, BoneOf(partLook.part), partLook.part, shapes, options);
  }
  if (look.weapon != HeldWeapon::None)
    AddModelToSkin(skin, BoneOf(engine::kSoldierWeapon.name), engine::kSoldierWeapon.name, WeaponShapes(look.weapon),
                   options);
  return {skin.bindPoses(), skin.Build()};
}

// Every soldier of a look shares its meshes: made for the first, uploaded once.
const SoldierSkin& SkinFor(const SoldierLook& look, const SceneObject& root,
                           std::span<const engine::Ref<SceneObject>> bones) {
  using Key = std::tuple<Side, bool, HeldWeapon, bool>;
  static std::mutex mutex;
  // Keyed by the look values that MakeSkin and DressFor read; a new one that changes the shapes or
  // paints has to join the key, or two different looks would share a skin. Map entries do not move
  // when others are added, so a returned reference stays good after the lock is released.
  static std::map<Key, SoldierSkin> made;
  std::lock_guard lock(mutex);
  auto [it, fresh] = made.try_emplace(Key{look.side, look.desert, look.weapon, look.explosiveVest});
  // Runs under the lock, so a second thread asking for the same look waits for the finished skin
  // instead of seeing an empty one.
  if (fresh) it->second = MakeSkin(look, root, bones);
  return it->second;
}

// The size is read according to the shape: a capsule takes x as radius and y as height, a sphere
// takes x alone. The head's {0.13, 0, 0} is therefore a ball of radius 0.13.
void AddCollider(SceneObject& o, const LimbSpec& def) {
  engine::Collider* collider = nullptr;
  switch (def.shape) {
  case Shape::Box: {
    auto* box = o.AddComponent<engine::BoxCollider>();
    box->SetSize(def.size);
    collider = box;
    break;
  }
  case Shape::Capsule: {
    auto* capsule = o.AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(def.size.x);
    capsule->SetHeight(def.size.y);
    collider = capsule;
    break;
  }
  case Shape::Sphere: {
    auto* sphere = o.AddComponent<engine::SphereCollider>();
    sphere->SetRadius(def.size.x);
    collider = sphere;
    break;
  }
  }
  collider->SetCenter(def.center);
}

} // namespace

// A friend of SoldierBody, which lets it fill the private limb list while the class itself offers
// no way to change it.
struct SoldierBuilder {
  // The steps depend on each other: bones first, then the skin that measures them, then the limb
  // bodies, and the joints last because they look those bodies up through the SoldierBody.
  static SceneObject* Build(SceneObject* root, const SoldierLook& look) {
    // The rig's parts are the skin's bones; what is seen of them is one skinned renderer on the root.
    std::vector<engine::Ref<SceneObject>> bones;
    for (const engine::SoldierRigPart& rig : engine::kSoldierRig) {
      // A parent has to come before its children in the rig's list, since it is looked up among
      // the parts already created. A part without a parent name hangs from the root.
      SceneObject* parent = rig.parent.empty() ? root : FindBelow(root->transform, rig.parent);
      SceneObject* part = parent->CreateChild(std::string(rig.name));
      part->transform.SetLocalPosition(rig.rest);
      bones.emplace_back(part);
    }
    if (look.weapon != HeldWeapon::None) {
      const engine::SoldierRigPart& held = engine::kSoldierWeapon;
      SceneObject* weapon = FindBelow(root->transform, held.parent)->CreateChild(std::string(held.name));
      weapon->transform.SetLocalPosition(held.rest);
      // Tips the weapon's forward axis from (0, 0, 1) to (0, -1, 0), along the arm as it hangs at
      // rest.
      weapon->transform.SetLocalEulerAngles({90, 0, 0});
      bones.emplace_back(weapon);
      // Where shots and the muzzle flash leave the barrel.
      weapon->CreateChild("muzzle")->transform.SetLocalPosition(
          look.weapon == HeldWeapon::Rifle ? glm::vec3(0, 0.035f, 0.7f) : glm::vec3(0, 0.03f, 0.15f));
    }
    // Needs the bone list complete and in order, so it comes before the list is moved into the
    // renderer.
    const SoldierSkin& skin = SkinFor(look, *root, bones);
    root->AddComponent<engine::SkinnedMeshRenderer>()->SetSkin(std::move(bones), skin.bindPoses, skin.subMeshes);
    SetLayerBelow(*root, kEnemyLayer);

    auto* soldier = root->AddComponent<SoldierBody>();
    for (const LimbSpec& def : kLimbs) {
      SceneObject* rigPart = FindBelow(root->transform, def.part);
      // The chest's body has a name of its own, which dying enemies look for.
      SceneObject* holder = rigPart;
      // The chest is the one limb whose body sits on a child instead of on the rig part. GoLimp
      // has to swap these two, and the child needs its own layer because SetLayerBelow has already
      // run.
      if (def.part == "chest") {
        holder = rigPart->CreateChild(std::string(kChestBodyName));
        holder->SetLayer(kEnemyLayer);
      }
      holder->SetTag(def.part == "head" ? "HeadShot" : "Flesh");
      AddCollider(*holder, def);
      auto* body = holder->AddComponent<engine::Rigidbody>();
      body->SetMass(def.mass);
      body->SetKinematic(true); // the animation moves it until it falls
      body->drag = 0.1f;
      body->angularDrag = 3; // limp limbs come to rest instead of rocking
      body->maxAngularVelocity = 20;
      auto* marker = holder->AddComponent<engine::BodyPartCollider>();
      marker->part = std::string(def.part);
      marker->isHeadShotPart = def.part == "head";
      // Keeps both the rig part and the body, which are on the same object for every limb except
      // the chest.
      soldier->limbs_.push_back({std::string(def.part), rigPart, body});
    }
    for (const JointSpec& def : kJoints) {
      engine::Rigidbody* own = soldier->Body(def.part);
      engine::Rigidbody* parent = soldier->Body(def.parent);
      if (def.kind == engine::JointKind::ConeTwist) {
        auto* joint = own->object().AddComponent<engine::ConeTwistJoint>();
        joint->SetLimits(def.a, def.b, def.c);
        joint->Connect(*parent, {0, 0, 0}, def.axis, def.swingAxis);
      } else {
        auto* joint = own->object().AddComponent<engine::HingeJoint>();
        joint->SetLimits(def.a, def.b);
        joint->Connect(*parent, {0, 0, 0}, def.axis, def.swingAxis);
      }
    }
    return root;
  }
};

// Gives null for a part that has no body of its own, such as the neck, a hand or a boot.
engine::Rigidbody* SoldierBody::Body(std::string_view part) const {
  for (const Limb& limb : limbs_)
    if (limb.part == part) return limb.body.Get();
  return nullptr;
}

SceneObject* SoldierBody::Part(std::string_view name) const { return FindBelow(transform(), name); }

// Finds the markers through limbs_, so it covers the limbs recorded by the time it runs. The owner
// is read once; a later change of parent leaves it as set.
void SoldierBody::OnCreate() {
  // Body parts name the person they belong to: the top of the hierarchy this model is in.
  SceneObject& owner = transform().root()->object();
  for (const Limb& limb : limbs_)
    if (engine::Rigidbody* body = limb.body.Get())
      if (auto* marker = body->object().GetComponent<engine::BodyPartCollider>()) marker->owner = &owner;
}

void SoldierBody::GoLimp(const glm::vec3& impulse, const glm::vec3& at) {
  // The flag is set before any work, so a repeated hit neither reparents the limbs again nor adds
  // a second push.
  if (limp_) return;
  limp_ = true;
  engine::Rigidbody* pushed = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (const Limb& limb : limbs_) {
    engine::Rigidbody* body = limb.body.Get();
    SceneObject* rigPart = limb.rigPart.Get();
    if (!body || !rigPart) continue;
    // Every body hangs from the root, so moving one never drags another through the hierarchy.
    SceneObject& holder = body->object();
    // Keeps the world pose while changing the parent, so the limb does not jump. Parts without a
    // body, such as the hands, stay under their limb and travel with it.
    holder.transform.SetParent(&transform(), true);
    // For the chest the order is turned round: its body was a child of the rig part and now
    // carries it. The body must have left for the root first, or each would be the other's parent.
    if (&holder != rigPart) rigPart->transform.SetParent(&holder.transform, true);
    body->SetKinematic(false);
    // Measured to the collider's centre in world space, not to the part's origin, which for an arm
    // or leg lies at the joint. A hit on the shin could otherwise count as nearer to another limb.
    const float d = glm::distance(body->collider()->transform().TransformPoint(body->collider()->center()), at);
    if (d < nearest) {
      nearest = d;
      pushed = body;
    }
  }
  // Neighbouring limbs overlap at the joints and would be pushed apart by contacts, against the
  // joints that hold them together.
  IgnoreOwnCollisions();
  // Comes after the loop because the nearest limb is known only then, and a kinematic body would
  // not respond to a force. With a zero impulse the body just collapses.
  if (pushed && glm::length(impulse) > 0) pushed->AddForceAtPosition(impulse, at, engine::ForceMode::Impulse);
}

// Starts from the top of the hierarchy, so colliders above the model are included as well as the
// limbs. Does nothing without a physics world.
void SoldierBody::IgnoreOwnCollisions() {
  auto* world = engine().GetSystem<engine::PhysicsWorld>();
  if (!world) return;
  std::vector<engine::Collider*> colliders;
  transform().root()->object().GetComponentsInChildren<engine::Collider>(colliders);
  // Takes each pair once: twelve limb colliders alone make 12 * 11 / 2 = 66 calls.
  for (size_t i = 0; i < colliders.size(); ++i)
    for (size_t j = i + 1; j < colliders.size(); ++j) world->IgnoreCollision(*colliders[i], *colliders[j]);
}

engine::SceneObject* BuildSoldier(engine::SceneObject& parent, std::string name, const SoldierLook& look) {
  return SoldierBuilder::Build(parent.CreateChild(std::move(name)), look);
}

engine::SceneObject* BuildSoldier(engine::Scene& scene, std::string name, const SoldierLook& look) {
  return SoldierBuilder::Build(scene.CreateObject(std::move(name)), look);
}

// The parent is placed before its children, since moving it afterwards would drag them out of the
// pose they had just been given. Scale is left alone.
void CopyPose(const engine::Transform& src, engine::Transform& dst) {
  dst.SetPositionAndRotation(src.position(), src.rotation());
  // Goes by the children of dst, so extras in src, such as a held weapon, are ignored. A child
  // without a partner keeps its local pose and follows its parent.
  for (int i = 0; i < dst.childCount(); ++i) {
    engine::Transform& child = *dst.GetChild(i);
    if (engine::Transform* match = src.Find(child.object().name())) CopyPose(*match, child);
  }
}

void RegisterSoldierTemplates(engine::TemplateRegistry& templates) {
  auto soldier = [](Side side, bool corpse) {
    return [side, corpse](engine::Scene& scene) {
      // The desert flag keeps its default, so enemy templates wear sand camouflage.
      const SoldierLook look{.side = side, .weapon = corpse ? HeldWeapon::None : HeldWeapon::Rifle};
      SceneObject* root = BuildSoldier(scene, std::string(corpse ? "Corpse" : "Soldier"), look);
      // Starts switched off, so the remover is idle until something enables it on a corpse in use.
      if (corpse) root->AddComponent<engine::CorpseRemover>()->SetEnabled(false);
      return root;
    };
  };
  templates.Register(std::string(kEnemySoldierTemplate), soldier(Side::Enemy, false));
  templates.Register(std::string(kFriendSoldierTemplate), soldier(Side::Friend, false));
  templates.Register(std::string(kEnemyCorpseTemplate), soldier(Side::Enemy, true));
  templates.Register(std::string(kFriendCorpseTemplate), soldier(Side::Friend, true));
}

} // namespace content
