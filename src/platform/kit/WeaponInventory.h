#pragma once
// WeaponInventory: on the weapon object (the camera rig's weaponObj). It lists the weapon objects
// in order (a weapon's place is its number) and holds one at a time. Its set-up numbers the
// weapons, marks the guns the player owns as carried, and selects the loadout weapon
// (GameManager.selectedWeapon, or weapon 1 when that slot is empty), before the player's first
// frame. Every selection activates the new weapon and points both CurrentWeaponBehaviorComponent
// and the player's WeaponBehaviorComponent at it, calls its InitializeWeapon and hands its reticle
// to the player; `switching` stays set for `switchTime` after it. The next-weapon command cycles
// through the carried weapons.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <vector>

class FPSPlayer;
class InputControl;
class WeaponBehavior;

namespace engine {

class WeaponInventory : public Component {
public:
  std::vector<Ref<SceneObject>> weaponOrder; // the weapon objects, by weapon number
  float switchTime = 0.35f;                  // seconds a switch keeps `switching` set

  int currentWeapon = 0;
  Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;
  int prevWepToGrenIndex = 0; // the weapon to go back to after a consumable or a respawn
  bool switching = false;     // a switch is under way
  Ref<FPSPlayer> FPSPlayerComponent;

  // The set-up: numbering, carried weapons, the loadout weapon. Runs when the scene starts and
  // again on a respawn.
  void SetUpWeapons();
  // Switches to the weapon with this number (carrying it from now on); out of range does nothing.
  void SelectWeapon(int index);
  // Selects `weaponNumber`, or with `previousWeapon` the weapon numbered prevWepToGrenIndex.
  void SelectWeaponMenually(int weaponNumber, bool previousWeapon);
  // The weapon with this number, or null.
  WeaponBehavior* WeaponAt(int index) const;

  void OnCreate() override;
  void OnFrame() override;

private:
  Sequence Switch(int index);
  void Hold(int index);
  void CycleWeapon();

  Ref<InputControl> input_;
};

} // namespace engine
