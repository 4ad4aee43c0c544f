#include "platform/kit/WeaponInventory.h"

#include "platform/core/Engine.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponBehavior.h"
#include "state/GameManager.h"

#include <string>

namespace engine {

void WeaponInventory::OnCreate() {
  FPSPlayerComponent = object().GetComponentInParent<FPSPlayer>();
  input_ = object().GetComponentInParent<InputControl>();
  if (weaponOrder.empty())
    for (int i = 0; i < transform().childCount(); ++i)
      if (SceneObject& child = transform().GetChild(i)->object(); child.GetComponent<WeaponBehavior>())
        weaponOrder.emplace_back(&child);
  // The player reads the held weapon from its first frame on: set up now, before it.
  SetUpWeapons();
}

WeaponBehavior* WeaponInventory::WeaponAt(int index) const {
  if (index < 0 || index >= static_cast<int>(weaponOrder.size()) || !weaponOrder[index]) return nullptr;
  return weaponOrder[index]->GetComponent<WeaponBehavior>();
}

void WeaponInventory::SetUpWeapons() {
  GameManager& game = GameManager::Instance();
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (WeaponBehavior* w = WeaponAt(i)) {
      w->weaponNumber = i;
      w->haveWeapon = game.GetGunUnlock(std::to_string(i)) >= 1;
    }
  int first = WeaponAt(game.selectedWeapon) ? game.selectedWeapon : 1;
  if (!WeaponAt(first)) return;
  prevWepToGrenIndex = first;
  SelectWeapon(first);
}

void WeaponInventory::SelectWeapon(int index) {
  if (!WeaponAt(index)) return;
  StopSequence("SelectWeapon");
  StartSequence("SelectWeapon", Switch(index));
}

void WeaponInventory::SelectWeaponMenually(int weaponNumber, bool previousWeapon) {
  SelectWeapon(previousWeapon ? prevWepToGrenIndex : weaponNumber);
}

Sequence WeaponInventory::Switch(int index) {
  switching = true;
  Hold(index);
  co_await Wait(switchTime);
  switching = false;
}

void WeaponInventory::Hold(int index) {
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (i != index && weaponOrder[i] && weaponOrder[i]->activeSelf()) weaponOrder[i]->SetActive(false);
  WeaponBehavior* w = WeaponAt(index);
  w->haveWeapon = true;
  if (!w->object().activeSelf()) w->object().SetActive(true);
  currentWeapon = index;
  CurrentWeaponBehaviorComponent = w;
  if (FPSPlayerComponent) FPSPlayerComponent->WeaponBehaviorComponent = w;
  w->InitializeWeapon();
  if (FPSPlayerComponent) FPSPlayerComponent->UpdateCrossHair(w->weaponCrossHair);
}

void WeaponInventory::OnFrame() {
  const bool alive = !FPSPlayerComponent || FPSPlayerComponent->hitPoints >= 1;
  if (input_ && input_->selectNextPress && !switching && alive) CycleWeapon();
}

// The next carried weapon that takes part in cycling, after the held one.
void WeaponInventory::CycleWeapon() {
  const int n = static_cast<int>(weaponOrder.size());
  for (int step = 1; step < n; ++step) {
    const int next = (currentWeapon + step) % n;
    if (const WeaponBehavior* w = WeaponAt(next); w && w->haveWeapon && w->cycleSelect) {
      SelectWeapon(next);
      return;
    }
  }
}

} // namespace engine
