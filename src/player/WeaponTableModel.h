#pragma once
// First-person weapon models from primitives, built from a weapons-table model description so
// each reads as its class: receiver, barrel, grip, magazine, stock and sights, plus the class's
// mark (a scope, a drum, a barrel cluster, a launcher tube). Every model has the named children
// the weapon code looks for (a minigun's barrels hang together under "barrelCluster"): "weaponMesh" (the visible model,
// which its animator drives) with every part under its "kick" child (the pivot the firing and reload clips move), among
// them the points "muzzle" at the barrel's end, "shellEjection" on the right of the receiver and "sights" where the eye
// looks along the sights. The muzzle looks along +Z.
#include "platform/core/SceneObject.h"
#include "player/WeaponTable.h"

#include <string_view>

inline constexpr const char* kModelKick = "kick";
inline constexpr const char* kBarrelCluster = "barrelCluster"; // a minigun's turning barrels

// Builds the model of `weapon` under `parent` and returns its "weaponMesh" object.
engine::SceneObject* BuildWeaponModel(engine::SceneObject& parent, const WeaponData& weapon);
// A named point or part of a model built above, or null.
engine::Transform* ModelPoint(const engine::SceneObject& mesh, std::string_view name);
