#pragma once
// First-person weapon models built from primitives, in the weapon's own space (+Z is the muzzle's
// way, +Y up, metres). Each model is a `weaponMesh` child of the weapon object.

#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <string>

struct WeaponData;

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
// Gloved hands on a gun built from its table entry: the right on its "grip", the left under its
// "foreEnd" (a grenade is held in the right hand alone).
void BuildGunHands(engine::SceneObject& kick, const WeaponData& weapon);
// Under a muzzle point, hidden until a shot: the flash (one glowing renderer, `size` metres across),
// its light, and the muzzle and barrel smoke emitters ("muzzleSmoke", "barrelSmoke").
void BuildMuzzleEffects(engine::SceneObject& muzzle, float size);

// Pooled templates. Shells: brass for "pistolShell" and "rifleShell", a red hull for
// "shotgunShell"; they clink once on landing and keep off the bullets' layers.
engine::Template ShellTemplate(const std::string& name);
// The launcher's round: flies on its own and bursts where it hits.
engine::Template LauncherRoundTemplate(const std::string& name);
// A hand grenade that bounces and bursts at the end of its fuse.
engine::Template GrenadeTemplate(const std::string& name);
// The layer of shells and grenades: off the bullet layers, clear of the player's capsule. Its own
// layer: the ignore-raycast one holds triggers the player must still walk into (the bomb, pickups).
inline constexpr int kDebrisLayer = 14;

} // namespace content
