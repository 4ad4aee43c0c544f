#pragma once
// First-person weapon models from primitives, built from a weapons-table model description so
// each reads as its class: receiver, barrel, grip, magazine, stock and sights, plus the class's
// mark (a scope, a drum, a barrel cluster, a launcher tube). Every model has the named children
// the weapon code looks for: "weaponMesh" (the visible model), "muzzle" at the barrel's end and
// "shellEjection" on the right of the receiver. The muzzle looks along +Z.
#include "platform/core/SceneObject.h"
#include "player/WeaponTable.h"

// Builds the model of `weapon` under `parent` and returns its "weaponMesh" object.
engine::SceneObject* BuildWeaponModel(engine::SceneObject& parent, const WeaponData& weapon);
