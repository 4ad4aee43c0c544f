#pragma once
// WeaponInventory: on the weapon object (the camera rig's weaponObj). It lists the weapon objects
// in order (a weapon's place is its number) and holds one at a time. Its set-up numbers the
// weapons, marks the guns the player owns as carried, takes the first of its grenade list as the
// grenade weapon with the stored grenade count as its ammunition, and selects the loadout weapon
// (GameManager.selectedWeapon, or weapon 1 when that slot is empty), before the player's first
// frame. Every selection activates the new weapon and points both CurrentWeaponBehaviorComponent
// and the player's WeaponBehaviorComponent at it, calls its InitializeWeapon and hands its reticle
// to the player; `switching` stays set for `switchTime` after it. The next-weapon command cycles
// through the carried weapons.
//
// It also carries the level's actions: the offhand grenade throw, the injection and the drink
// (the player's three consumable buttons lock together while one runs), and the bomb defuse and
// the bomb going off, whose results reach the level flow through the hooks below.

#include "platform/core/Hooks.h"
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
  std::vector<int> grenadeOrder;             // weapon numbers of the grenades; the first is thrown
  float switchTime = 0.35f;                  // seconds a switch keeps `switching` set

  int currentWeapon = 0;
  Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;
  int prevWepToGrenIndex = 0; // the weapon to go back to after a consumable, a throw or a respawn
  bool switching = false;     // a switch is under way
  Ref<FPSPlayer> FPSPlayerComponent;

  // The offhand grenade. The grenade weapon sets grenadeThrownState once it has let go; the
  // inventory then goes back to the weapon it came from (or after `offhandThrowTime` at most).
  int grenadeWeapon = -1; // its number, -1 without a grenade
  Ref<WeaponBehavior> GrenadeWeaponBehaviorComponent;
  bool displayingGrenade = false; // the grenade weapon is held
  bool pullGrenadeState = false, offhandThrowActive = false, grenadeThrownState = false;
  float offhandThrowTime = 1.5f;
  float grenadeLockTime = 3; // the consumable buttons stay locked this long after a throw

  // The consumables and the bomb: the objects shown while an action runs, and how long it runs.
  Ref<SceneObject> injectionAnimObj, drinkAnimObj, bombDefuseAnimObj;
  float injectionTime = 2.5f, drinkTime = 2.5f;
  float bombDefuseTime = 4.5f;
  float injectionHeal = 30, drinkHeal = 20;
  // The level flow listens: the defuse began (controls off), it succeeded, the bomb went off.
  Hooks<> onDefuseBegin, onDefuseComplete, onBombFailed;

  // The set-up: numbering, carried weapons, the grenade weapon and its count, the loadout weapon.
  // Runs when the scene starts and again on a respawn.
  void SetUpWeapons();
  // Switches to the weapon with this number (carrying it from now on); out of range does nothing.
  void SelectWeapon(int index);
  void SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow);
  // Selects `weaponNumber`, or with `previousWeapon` the weapon numbered prevWepToGrenIndex.
  void SelectWeaponMenually(int weaponNumber, bool previousWeapon);
  // The weapon with this number, or null.
  WeaponBehavior* WeaponAt(int index) const;

  // The grenade button: with the drink and injection buttons free, it locks all three and, with a
  // grenade left and none in hand, pulls the grenade weapon as an offhand throw.
  void ThrowGrenadeManually();
  // The injection button and the drink action: with one left, empty hands while it is taken, then
  // healing and the weapon back; with none, the none-left pop-up.
  void PlayInjectionAnimation();
  void MoveBackFromInjection();
  void PlayDrinkAnimation();
  void MoveBackFromDrink();
  void EnableDrinkINjectionButtion();
  // The grenade count changed from outside (a pickup, a reward): the grenade weapon and the text follow.
  void RefreshGrenadeCount();

  // The bomb: the defuse button's action (empty hands, the defuse shown, success after
  // bombDefuseTime) and the bomb going off: hidden, the explosion at its own place. Without an
  // object it is the one the player stands at (blastPosForBombLevel).
  void PlayBombDiffuseAnimation();
  void BombDiffuseFailed();
  void BombDiffuseFailed(SceneObject* bomb);

  void OnCreate() override;
  void OnFrame() override;

private:
  Sequence Switch(int index);
  void Hold(int index);
  void CycleWeapon();
  void SetUpGrenade();
  void LockButtons(bool locked);
  bool ButtonsFree() const;
  bool playerAlive() const;
  void EndOffhandThrow();
  bool StartConsumable(int left, const Ref<SceneObject>& noneLeft, const Ref<SceneObject>& otherNotice,
                       const Ref<SceneObject>& shown);
  void FinishConsumable(const Ref<SceneObject>& shown, float heal);

  Ref<InputControl> input_;
  float offhandThrowEnd_ = 0; // when an offhand throw gives up waiting for the grenade to leave
};

} // namespace engine
