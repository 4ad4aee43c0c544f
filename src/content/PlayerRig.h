#pragma once
// The player rig template ("PlayerRig"):
//
//   PlayerRig (container; the player dissolves it at set-up)
//   └─ Player  tag "Player", layer 11 [CapsuleMover, AudioSource ×3 (pain and effects, hit marker,
//      │        footsteps), InputControl, MovementController, FPSPlayer, AimController]
//      ├─ LeanPoint ─ LeanCollider (layer 20, off until the player leans)
//      ├─ Rain (the rain particles, above the head)
//      └─ CameraParent [LookController] ─ MainCamera [Camera, CameraRig, AudioListener]
//           └─ WeaponMount [WeaponMount] ─ Weapons [WeaponInventory]
//                ├─ W00 Unarm [WeaponBehavior] ─ weaponMesh (the hands)
//                └─ W01 Pistol [WeaponBehavior] ─ weaponMesh, muzzleFlash, shotOrigin, shellEjectPosition
//
// Components go on in the order the frame wants them: the input first, then the look, the
// movement, the player, the aim, the inventory, the mount and the weapons.

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

class FPSPlayer;

namespace content {

inline constexpr const char* kPlayerRigTemplate = "PlayerRig";

// Builds the rig in `scene` and returns its container.
engine::SceneObject* BuildPlayerRig(engine::Scene& scene);
// Registers the template, builds the rig into `scene` at the pose of `at`, builds the player's HUD
// and returns the player.
FPSPlayer& SpawnPlayer(engine::Scene& scene, const engine::Transform& at);

} // namespace content
