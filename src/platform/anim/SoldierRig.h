#pragma once
// The soldier rig the shipped enemy clips key: each part's name, its parent and its rest position
// (its joint, in the parent's space; limbs hang along -Y, +Z ahead). Bodies are built on it, so
// a clip moves the same part on every person (docs/anim.md). Parents come before their children.

#include <glm/glm.hpp>

#include <string_view>

namespace engine {

struct SoldierRigPart {
  std::string_view name, parent;
  glm::vec3 rest;
};

inline constexpr SoldierRigPart kSoldierRig[] = {
    {"pelvis", "", {0, 0.95f, 0}},
    {"torso", "pelvis", {0, 0.12f, 0}},
    {"chest", "torso", {0, 0.22f, 0}},
    {"neck", "chest", {0, 0.2f, 0}},
    {"head", "neck", {0, 0.08f, 0}},
    {"upperArmL", "chest", {-0.22f, 0.18f, 0}},
    {"lowerArmL", "upperArmL", {0, -0.28f, 0}},
    {"handL", "lowerArmL", {0, -0.26f, 0}},
    {"upperArmR", "chest", {0.22f, 0.18f, 0}},
    {"lowerArmR", "upperArmR", {0, -0.28f, 0}},
    {"handR", "lowerArmR", {0, -0.26f, 0}},
    {"upperLegL", "pelvis", {-0.1f, -0.05f, 0}},
    {"lowerLegL", "upperLegL", {0, -0.42f, 0}},
    {"bootL", "lowerLegL", {0, -0.43f, 0}},
    {"upperLegR", "pelvis", {0.1f, -0.05f, 0}},
    {"lowerLegR", "upperLegR", {0, -0.42f, 0}},
    {"bootR", "lowerLegR", {0, -0.43f, 0}},
};
// The held weapon hangs from the right hand.
inline constexpr SoldierRigPart kSoldierWeapon = {"weapon", "handR", {0, -0.08f, 0.02f}};

} // namespace engine
