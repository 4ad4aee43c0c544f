#pragma once
// First-person weapon models built from primitives, in the weapon's own space (+Z is the muzzle's
// way, +Y up, metres). Each model is a `weaponMesh` child of the weapon object.

#include "platform/core/SceneObject.h"

namespace content {

struct WeaponModel {
  engine::SceneObject* weaponMesh = nullptr;
  engine::SceneObject* muzzleFlash = nullptr;        // at the muzzle, facing out (hidden flash)
  engine::SceneObject* shotOrigin = nullptr;         // where shots leave
  engine::SceneObject* shellEjectPosition = nullptr; // the ejection port
};

// The pistol (0.2 m, gunmetal with worn edges) in a gloved right hand, at the hip position.
WeaponModel BuildPistolModel(engine::SceneObject& weapon);
// Both hands, empty, low in the view.
WeaponModel BuildHandsModel(engine::SceneObject& weapon);

} // namespace content
