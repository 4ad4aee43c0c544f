/*
 * Assembles a gun model for each weapon class from coloured boxes and cylinders listed in constant
 * tables. BuildGunShowcase creates an empty root, PartsOf picks the table for the class, and
 * AddPart turns each row into a child of that root. The minigun also gets a ring of barrels
 * computed by AddMiniGunBarrels. Rows are placed relative to the root and not to one another, so
 * moving one part never shifts the rest.
 */
#include "content/GunShowcaseModels.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <span>
#include <vector>

namespace content {

namespace {
using engine::PrimitiveType;
using menus::GunClass;

// One row of a model, in the root's space: X runs towards the muzzle, Y is up and Z goes across
// the gun. The scale is not the final local scale, because AddPart multiplies it according to the
// shape.
struct Part {
  PrimitiveType shape;
  glm::vec3 position, scale;
  glm::vec3 euler{0}; // a cylinder stands along Y; {0, 0, 90} lays it along X
  int colour = 0;     // into kColours
};

// Parts refer to these by position and the index is not checked. Inserting a colour in the middle
// would repaint every part that uses a later index, so new ones belong at the end. A part that
// names no colour gets entry 0.
constexpr glm::vec4 kColours[] = {
    {0.12f, 0.12f, 0.13f, 1}, // gunmetal
    {0.22f, 0.22f, 0.24f, 1}, // steel
    {0.42f, 0.27f, 0.14f, 1}, // wood
    {0.33f, 0.36f, 0.24f, 1}, // olive polymer
    {0.55f, 0.55f, 0.58f, 1}, // bright metal
};
constexpr glm::vec3 kAlongX{0, 0, 90};

// Parts shared by the long guns: receiver, grip, trigger guard.
constexpr Part kPistol[] = {
    {PrimitiveType::Box, {0.02f, 0.05f, 0}, {0.26f, 0.07f, 0.04f}, {}, 1},
    {PrimitiveType::Box, {-0.07f, -0.05f, 0}, {0.06f, 0.14f, 0.035f}, {0, 0, -12}, 0},
    {PrimitiveType::Cylinder, {0.17f, 0.05f, 0}, {0.018f, 0.03f, 0.018f}, kAlongX, 0},
    {PrimitiveType::Box, {0.0f, -0.02f, 0}, {0.06f, 0.01f, 0.02f}, {}, 0},
};
// The second cylinder shares the tube's axis at y = 0.06 and is slightly wider, which makes the
// rim at the muzzle.
constexpr Part kLauncher[] = {
    {PrimitiveType::Cylinder, {0.05f, 0.06f, 0}, {0.09f, 0.3f, 0.09f}, kAlongX, 3},
    {PrimitiveType::Cylinder, {0.37f, 0.06f, 0}, {0.11f, 0.03f, 0.11f}, kAlongX, 0},
    {PrimitiveType::Box, {-0.32f, 0.03f, 0}, {0.26f, 0.08f, 0.05f}, {}, 2},
    {PrimitiveType::Box, {-0.1f, -0.06f, 0}, {0.05f, 0.13f, 0.04f}, {0, 0, -12}, 0},
    {PrimitiveType::Box, {0.1f, 0.15f, 0}, {0.04f, 0.05f, 0.01f}, {}, 4},
};
// The sign of a turn about Z decides which way a part leans. A negative one swings its lower end
// back, as on the grip at -15; a positive one swings it forward, as on the magazine at 10. The
// stock's 6 degrees lower its rear end.
constexpr Part kRifle[] = {
    {PrimitiveType::Box, {0, 0.03f, 0}, {0.34f, 0.08f, 0.05f}, {}, 0},
    {PrimitiveType::Cylinder, {0.35f, 0.04f, 0}, {0.014f, 0.2f, 0.014f}, kAlongX, 1},
    {PrimitiveType::Box, {0.22f, 0.03f, 0}, {0.18f, 0.06f, 0.055f}, {}, 3},
    {PrimitiveType::Box, {-0.3f, 0.0f, 0}, {0.26f, 0.07f, 0.04f}, {0, 0, 6}, 3},
    {PrimitiveType::Box, {0.06f, -0.08f, 0}, {0.05f, 0.16f, 0.035f}, {0, 0, 10}, 0},
    {PrimitiveType::Box, {-0.08f, -0.07f, 0}, {0.045f, 0.12f, 0.035f}, {0, 0, -15}, 0},
    {PrimitiveType::Box, {0.0f, 0.1f, 0}, {0.2f, 0.02f, 0.02f}, {}, 1},
};
// The last two rows, a thin bar and an upright plate behind it, form an open stock in place of the
// rifle's solid one.
constexpr Part kSmg[] = {
    {PrimitiveType::Box, {0, 0.03f, 0}, {0.24f, 0.08f, 0.05f}, {}, 0},
    {PrimitiveType::Cylinder, {0.18f, 0.04f, 0}, {0.02f, 0.07f, 0.02f}, kAlongX, 1},
    {PrimitiveType::Box, {0.03f, -0.12f, 0}, {0.04f, 0.2f, 0.03f}, {}, 1},
    {PrimitiveType::Box, {-0.07f, -0.06f, 0}, {0.045f, 0.11f, 0.035f}, {0, 0, -15}, 0},
    {PrimitiveType::Box, {-0.2f, 0.03f, 0}, {0.14f, 0.02f, 0.02f}, {}, 1},
    {PrimitiveType::Box, {-0.28f, 0.0f, 0}, {0.02f, 0.08f, 0.03f}, {}, 1},
};
// The two long cylinders lie one above the other, at y = 0.06 and 0.015, and the wooden fore-end
// sits around the lower one.
constexpr Part kShotgun[] = {
    {PrimitiveType::Box, {-0.02f, 0.03f, 0}, {0.2f, 0.08f, 0.05f}, {}, 0},
    {PrimitiveType::Cylinder, {0.3f, 0.06f, 0}, {0.022f, 0.25f, 0.022f}, kAlongX, 1},
    {PrimitiveType::Cylinder, {0.24f, 0.015f, 0}, {0.02f, 0.2f, 0.02f}, kAlongX, 1},
    {PrimitiveType::Box, {0.22f, 0.01f, 0}, {0.14f, 0.05f, 0.06f}, {}, 2},
    {PrimitiveType::Box, {-0.3f, -0.01f, 0}, {0.3f, 0.08f, 0.045f}, {0, 0, 8}, 2},
    {PrimitiveType::Box, {-0.09f, -0.05f, 0}, {0.04f, 0.08f, 0.03f}, {0, 0, -20}, 0},
};
// The three cylinders at y = 0.13 are the scope: a tube with a wider ring at each end. They share
// one axis and must be raised or lowered together, along with the small mount at 0.085 that joins
// them to the receiver.
constexpr Part kSniper[] = {
    {PrimitiveType::Box, {0, 0.03f, 0}, {0.3f, 0.07f, 0.05f}, {}, 0},
    {PrimitiveType::Cylinder, {0.45f, 0.04f, 0}, {0.016f, 0.3f, 0.016f}, kAlongX, 1},
    {PrimitiveType::Cylinder, {0.03f, 0.13f, 0}, {0.035f, 0.14f, 0.035f}, kAlongX, 0},
    {PrimitiveType::Cylinder, {0.17f, 0.13f, 0}, {0.045f, 0.02f, 0.045f}, kAlongX, 0},
    {PrimitiveType::Cylinder, {-0.11f, 0.13f, 0}, {0.04f, 0.02f, 0.04f}, kAlongX, 0},
    {PrimitiveType::Box, {0.03f, 0.085f, 0}, {0.02f, 0.03f, 0.02f}, {}, 1},
    {PrimitiveType::Box, {-0.33f, 0.0f, 0}, {0.3f, 0.09f, 0.045f}, {0, 0, 4}, 2},
    {PrimitiveType::Box, {-0.08f, -0.06f, 0}, {0.045f, 0.11f, 0.035f}, {0, 0, -18}, 0},
    {PrimitiveType::Box, {0.05f, -0.06f, 0}, {0.04f, 0.1f, 0.03f}, {}, 1},
};
// The belt box hangs off to one side at z = 0.06. The two bipod legs mirror each other across the
// gun: z of 0.04 with an X turn of -20, and -0.04 with 20, so that their feet spread outwards.
// Change them as a pair.
constexpr Part kMachineGun[] = {
    {PrimitiveType::Box, {0, 0.04f, 0}, {0.4f, 0.1f, 0.07f}, {}, 0},
    {PrimitiveType::Cylinder, {0.42f, 0.05f, 0}, {0.025f, 0.25f, 0.025f}, kAlongX, 1},
    {PrimitiveType::Cylinder, {0.32f, 0.05f, 0}, {0.04f, 0.12f, 0.04f}, kAlongX, 0},
    {PrimitiveType::Box, {0.02f, -0.1f, 0.06f}, {0.12f, 0.1f, 0.08f}, {}, 3},
    {PrimitiveType::Box, {-0.34f, 0.02f, 0}, {0.26f, 0.09f, 0.05f}, {}, 3},
    {PrimitiveType::Box, {-0.1f, -0.07f, 0}, {0.045f, 0.12f, 0.035f}, {0, 0, -15}, 0},
    {PrimitiveType::Box, {0.55f, -0.08f, 0.04f}, {0.015f, 0.2f, 0.015f}, {-20, 0, 15}, 1},
    {PrimitiveType::Box, {0.55f, -0.08f, -0.04f}, {0.015f, 0.2f, 0.015f}, {20, 0, 15}, 1},
    {PrimitiveType::Box, {-0.02f, 0.13f, 0}, {0.12f, 0.03f, 0.03f}, {}, 1},
};
// Holds everything but the barrels. The two bright clamps at x = 0.02 and 0.38 have their midpoint
// at 0.2, which is where AddMiniGunBarrels centres the barrels; moving a clamp means moving that
// figure too.
constexpr Part kMiniGun[] = {
    {PrimitiveType::Cylinder, {-0.18f, 0.0f, 0}, {0.1f, 0.16f, 0.1f}, kAlongX, 0},
    {PrimitiveType::Cylinder, {0.02f, 0.0f, 0}, {0.07f, 0.02f, 0.07f}, kAlongX, 4},
    {PrimitiveType::Cylinder, {0.38f, 0.0f, 0}, {0.07f, 0.02f, 0.07f}, kAlongX, 4},
    {PrimitiveType::Box, {-0.2f, -0.14f, 0}, {0.18f, 0.12f, 0.12f}, {}, 3},
    {PrimitiveType::Box, {-0.22f, 0.13f, 0}, {0.04f, 0.05f, 0.2f}, {}, 1},
};

// The spans point at constants that last for the whole program, so callers may keep them. There is
// no default case, which lets a compiler that checks enum switches point out a class without a
// table. A value outside the enum ends up with the minigun's parts.
std::span<const Part> PartsOf(GunClass gunClass) {
  switch (gunClass) {
  case GunClass::Pistol:
    return kPistol;
  case GunClass::Launcher:
    return kLauncher;
  case GunClass::Rifle:
    return kRifle;
  case GunClass::Smg:
    return kSmg;
  case GunClass::Shotgun:
    return kShotgun;
  case GunClass::Sniper:
    return kSniper;
  case GunClass::MachineGun:
    return kMachineGun;
  case GunClass::MiniGun:
    break;
  }
  return kMiniGun;
}

void AddPart(engine::Scene& scene, engine::SceneObject& root, const Part& part) {
  engine::SceneObject* o = engine::CreatePrimitive(scene, part.shape, kColours[part.colour], "Part");
  // Parented first, so the values set below are relative to the root, and moving or turning the
  // root carries the whole gun along.
  o->transform.SetParent(&root.transform, false);
  o->transform.SetLocalPosition(part.position);
  o->transform.SetLocalEulerAngles(part.euler);
  // A cylinder has its cross-section doubled and its Y length kept: the rifle's barrel of (0.014,
  // 0.2, 0.014) gets the scale (0.028, 0.2, 0.028).
  o->transform.SetLocalScale(part.shape == PrimitiveType::Cylinder ? part.scale * glm::vec3(2, 1, 2)
                                                                   : part.scale * 2.f);
}

// Six barrels in a ring between the two clamps.
void AddMiniGunBarrels(engine::Scene& scene, engine::SceneObject& root) {
  for (int i = 0; i < 6; ++i) {
    // A step of a third of pi is 60 degrees, so six steps close the circle. The ring lies in the
    // YZ plane because the barrels run along X: i = 0 gives y = 0.045, z = 0, and i = 1 gives
    // about y = 0.0225, z = 0.039.
    const float a = static_cast<float>(i) * 3.14159265f / 3;
    AddPart(scene, root,
            {PrimitiveType::Cylinder,
             {0.2f, 0.045f * std::cos(a), 0.045f * std::sin(a)},
             {0.012f, 0.26f, 0.012f},
             kAlongX,
             1});
  }
}
} // namespace

// The root carries no mesh itself and is left where the scene creates it, so placing it is up to
// the caller.
engine::SceneObject* BuildGunShowcase(engine::Scene& scene, menus::GunClass gunClass, std::string name) {
  engine::SceneObject* root = scene.CreateObject(std::move(name));
  for (const Part& part : PartsOf(gunClass)) AddPart(scene, *root, part);
  if (gunClass == GunClass::MiniGun) AddMiniGunBarrels(scene, *root);
  return root;
}

} // namespace content
