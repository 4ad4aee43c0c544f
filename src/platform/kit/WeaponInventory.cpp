/*
 * Keeps one weapon object active at a time and runs the timed actions that borrow the player's
 * hands. Every change of weapon goes through SelectWeapon, which starts the Switch sequence, and
 * that calls Hold to swap the objects. Throws, consumables and the bomb first save currentWeapon
 * in prevWepToGrenIndex, then select another weapon; the throw and the consumables later select
 * the saved one again. Named timers end the consumables and the defuse, and their names also tell
 * whether one is running, while OnFrame watches for the end of a throw.
 */
#include "platform/kit/WeaponInventory.h"

#include "audio/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ImpactEffects.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponBehavior.h"
#include "state/GameManager.h"

#include <string>

namespace engine {

namespace {
constexpr float kUnlockAfterAction = 2; // seconds the buttons stay locked after a drink or injection

// Does nothing for an empty reference, and calls SetActive only when the state really changes.
void Show(const Ref<SceneObject>& o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}
} // namespace

void WeaponInventory::OnCreate() {
  FPSPlayerComponent = object().GetComponentInParent<FPSPlayer>();
  input_ = object().GetComponentInParent<InputControl>();
  // A list filled in beforehand is kept. Otherwise children without a WeaponBehavior are skipped,
  // so a weapon's number can differ from its child index: if the second of three children has
  // none, the third becomes weapon 1.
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
      // Unlocks are stored under the weapon number as text, so reordering weaponOrder changes
      // which unlock belongs to which weapon.
      w->haveWeapon = game.GetGunUnlock(std::to_string(i)) >= 1;
    }
  // Comes before the loadout choice, which needs grenadeWeapon to refuse the grenade as the
  // starting weapon and fall back to weapon 1.
  SetUpGrenade();
  const int chosen = game.selectedWeapon;
  const int first = WeaponAt(chosen) && chosen != grenadeWeapon ? chosen : 1;
  if (WeaponAt(first)) {
    // Gives a later return a weapon to go to, even before any action has saved one.
    prevWepToGrenIndex = first;
    SelectWeapon(first);
  }
  // The grenade weapon was loaded from the stored count, so writing it back keeps every grenade
  // the player had (a daily reward's included).
  game.SetGrenadesOnce(game.GetGrenades());
  RefreshGrenadeCount();
}

void WeaponInventory::SetUpGrenade() {
  // Only the first entry counts; if its slot holds no weapon, grenadeWeapon is -1 and throwing is
  // off.
  grenadeWeapon = !grenadeOrder.empty() && WeaponAt(grenadeOrder.front()) ? grenadeOrder.front() : -1;
  GrenadeWeaponBehaviorComponent = WeaponAt(grenadeWeapon);
  if (WeaponBehavior* g = GrenadeWeaponBehaviorComponent.Get()) g->cycleSelect = false; // thrown, never cycled to
  // Drops a throw that was still under way when the set-up runs again.
  offhandThrowActive = pullGrenadeState = grenadeThrownState = displayingGrenade = false;
}

void WeaponInventory::RefreshGrenadeCount() {
  // With 3 grenades stored, a throw deducts one: the text shows 2 while the weapon's ammo stays 3.
  // Once pullGrenadeState is cleared, the next refresh brings the ammo down to 2.
  const int count = GameManager::Instance().GetGrenades();
  // The grenade in hand has been counted off already but is still the weapon's to throw.
  if (WeaponBehavior* g = GrenadeWeaponBehaviorComponent.Get()) g->ammo = count + (pullGrenadeState ? 1 : 0);
  if (FPSPlayer* p = FPSPlayerComponent.Get(); p && p->grenadeAmmoText)
    p->grenadeAmmoText->text = std::to_string(count);
}

void WeaponInventory::SelectWeapon(int index) { SelectWeapon(index, false, false); }

void WeaponInventory::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  // A number without a weapon returns here, before the throw flags or a running switch are
  // touched.
  if (!WeaponAt(index)) return;
  if (endOffhandThrow) offhandThrowActive = false;
  if (isOffhandThrow) offhandThrowActive = true;
  // Ends a switch still waiting, so its tail cannot clear `switching` early. With a switchTime of
  // 0.35, a second selection 0.2 seconds after the first keeps the flag set until about 0.55.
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

// Needs an index that has a weapon, which SelectWeapon checks, because the result of WeaponAt is
// used directly. The other weapons are switched off first, so two are not active together.
void WeaponInventory::Hold(int index) {
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (i != index && weaponOrder[i] && weaponOrder[i]->activeSelf()) weaponOrder[i]->SetActive(false);
  WeaponBehavior* w = WeaponAt(index);
  w->haveWeapon = true;
  if (!w->object().activeSelf()) w->object().SetActive(true);
  currentWeapon = index;
  displayingGrenade = index == grenadeWeapon;
  CurrentWeaponBehaviorComponent = w;
  if (FPSPlayerComponent) FPSPlayerComponent->WeaponBehaviorComponent = w;
  w->InitializeWeapon();
  if (FPSPlayerComponent) FPSPlayerComponent->UpdateCrossHair(w->weaponCrossHair);
}

// Without a player the inventory counts as alive; with one, hit points below 1 mean dead.
bool WeaponInventory::playerAlive() const { return !FPSPlayerComponent || FPSPlayerComponent->hitPoints >= 1; }

void WeaponInventory::OnFrame() {
  // The time limit ends the throw even if the grenade weapon never reports that it let go.
  if (offhandThrowActive && (grenadeThrownState || engine().time().time >= offhandThrowEnd_)) EndOffhandThrow();
  if (input_ && input_->selectNextPress && !switching && !offhandThrowActive && playerAlive()) CycleWeapon();
}

// The next carried weapon that takes part in cycling, after the held one.
void WeaponInventory::CycleWeapon() {
  // The modulo wraps past the last slot: with 4 weapons and number 2 held, it tries 3, 0 and 1.
  // Stopping before n steps keeps it from selecting the held weapon again.
  const int n = static_cast<int>(weaponOrder.size());
  for (int step = 1; step < n; ++step) {
    const int next = (currentWeapon + step) % n;
    if (const WeaponBehavior* w = WeaponAt(next); w && w->haveWeapon && w->cycleSelect) {
      SelectWeapon(next);
      return;
    }
  }
}

// ---- The consumable buttons -------------------------------------------------------------------

bool WeaponInventory::ButtonsFree() const {
  // A missing player or button counts as free. The grenade button itself is not consulted.
  const FPSPlayer* p = FPSPlayerComponent.Get();
  return !p || ((!p->drinkbtn || p->drinkbtn->interactable()) && (!p->injectionbtn || p->injectionbtn->interactable()));
}

void WeaponInventory::LockButtons(bool locked) {
  FPSPlayer* p = FPSPlayerComponent.Get();
  if (!p) return;
  for (const auto& b : {p->drinkbtn, p->injectionbtn, p->throwGrenadeBtn})
    if (b) b->SetInteractable(!locked);
}

void WeaponInventory::EnableDrinkINjectionButtion() { LockButtons(false); }

void WeaponInventory::ThrowGrenadeManually() {
  if (!ButtonsFree()) return;
  // The lock and its timer come before the remaining checks, so a press that throws nothing still
  // locks the buttons for grenadeLockTime.
  LockButtons(true);
  Schedule("EnableDrinkINjectionButtion", grenadeLockTime, [this] { EnableDrinkINjectionButtion(); });
  GameManager& game = GameManager::Instance();
  if (!playerAlive() || !input_ || grenadeWeapon < 0 || game.GetGrenades() < 1 || currentWeapon == grenadeWeapon ||
      displayingGrenade)
    return;
  input_->grenadeHold = true;
  const CameraRig* rig = FPSPlayerComponent ? FPSPlayerComponent->CameraControlComponent.Get() : nullptr;
  if (pullGrenadeState || (rig && rig->rotating)) return;
  // Has to be saved before the selection, because Hold overwrites currentWeapon with the grenade's
  // number.
  prevWepToGrenIndex = currentWeapon;
  SelectWeapon(grenadeWeapon, true, false);
  // Set before RefreshGrenadeCount below, which adds the grenade in hand back to the weapon's ammo
  // only while this flag is true.
  pullGrenadeState = true;
  grenadeThrownState = false;
  input_->grenadeHold = false; // lets go of the pull at once: the grenade leaves
  game.DeductGrenades(1);
  RefreshGrenadeCount();
  offhandThrowEnd_ = static_cast<float>(engine().time().time) + offhandThrowTime;
}

// Clears the pull flag before refreshing the count, so the ammo no longer includes the grenade in
// hand. The last argument of SelectWeapon clears offhandThrowActive, which stops OnFrame from
// ending the same throw again.
void WeaponInventory::EndOffhandThrow() {
  pullGrenadeState = grenadeThrownState = false;
  SelectWeapon(prevWepToGrenIndex, false, true);
  RefreshGrenadeCount();
}

// The shared start of an injection or a drink: false, with the none-left notice, when none is left.
bool WeaponInventory::StartConsumable(int left, const Ref<SceneObject>& noneLeft, const Ref<SceneObject>& otherNotice,
                                      const Ref<SceneObject>& shown) {
  // Requested before the checks, so a refused press makes the same call.
  SoundManager::instance().PlayButtonSound(true);
  // One action at a time: a second one would take the empty hands for the weapon to go back to.
  if (IsScheduled("MoveBackFromInjection") || IsScheduled("MoveBackFromDrink") || !playerAlive()) return false;
  if (left <= 0) {
    Show(noneLeft, true);
    // Hides the other item's notice, so that the two do not stand on screen together.
    Show(otherNotice, false);
    return false;
  }
  LockButtons(true);
  prevWepToGrenIndex = currentWeapon;
  // Weapon 0 serves as the empty hands here and in the bomb actions.
  SelectWeapon(0);
  Show(shown, true);
  return true;
}

// The end of an injection or a drink: healing, the weapon and the reticle back, unless the player
// fell meanwhile (the respawn brings them back then); the buttons free up a little later.
void WeaponInventory::FinishConsumable(const Ref<SceneObject>& shown, float heal) {
  Show(shown, false);
  if (FPSPlayer* p = FPSPlayerComponent.Get(); p && playerAlive()) {
    p->ReHealPlayer(heal);
    SelectWeapon(prevWepToGrenIndex);
    if (p->crosshairUiImage) p->crosshairUiImage->SetEnabled(true);
  }
  Schedule("EnableDrinkINjectionButtion", kUnlockAfterAction, [this] { EnableDrinkINjectionButtion(); });
}

void WeaponInventory::PlayInjectionAnimation() {
  FPSPlayer* p = FPSPlayerComponent.Get();
  GameManager& game = GameManager::Instance();
  // The stock is deducted only after StartConsumable agrees, so a refused press costs nothing. The
  // injection's own notice goes first and the drink's second; PlayDrinkAnimation swaps them.
  if (!StartConsumable(game.GetInjection(), p ? p->noinjectionPopUP : nullptr, p ? p->noDrinkPopUP : nullptr,
                       injectionAnimObj))
    return;
  if (p) Show(p->injectionFadeObj, true);
  game.DeductInjection(1);
  if (p) p->UpdateInjectionText();
  // While this timer is pending, its name makes StartConsumable refuse another injection or drink.
  Schedule("MoveBackFromInjection", injectionTime, [this] { MoveBackFromInjection(); });
}

void WeaponInventory::MoveBackFromInjection() {
  // If this is called directly before the time is up, the pending timer must go, or it would heal
  // the player a second time.
  CancelScheduled("MoveBackFromInjection");
  if (FPSPlayer* p = FPSPlayerComponent.Get()) {
    Show(p->injectionFadeObj, false);
    p->UpdateInjectionText();
  }
  FinishConsumable(injectionAnimObj, injectionHeal);
}

void WeaponInventory::PlayDrinkAnimation() {
  FPSPlayer* p = FPSPlayerComponent.Get();
  GameManager& game = GameManager::Instance();
  if (!StartConsumable(game.GetDrink(), p ? p->noDrinkPopUP : nullptr, p ? p->noinjectionPopUP : nullptr, drinkAnimObj))
    return;
  game.DeductDrink(1);
  if (p) p->UpdateDrinkText();
  Schedule("MoveBackFromDrink", drinkTime, [this] { MoveBackFromDrink(); });
}

void WeaponInventory::MoveBackFromDrink() {
  // Cancels the pending timer for the same reason as the injection does.
  CancelScheduled("MoveBackFromDrink");
  if (FPSPlayer* p = FPSPlayerComponent.Get()) p->UpdateDrinkText();
  FinishConsumable(drinkAnimObj, drinkHeal);
}

// ---- The bomb ---------------------------------------------------------------------------------

void WeaponInventory::PlayBombDiffuseAnimation() {
  if (IsScheduled("BombDefused")) return; // the defuse is already under way
  SoundManager::instance().PlayButtonSound(true);
  prevWepToGrenIndex = currentWeapon;
  SelectWeapon(0);
  Show(bombDefuseAnimObj, true);
  onDefuseBegin.Fire();
  Schedule("BombDefused", bombDefuseTime, [this] {
    // Set before onDefuseComplete fires, so its listeners already find the game stopped.
    GameManager::Instance().GameStoped = true;
    Show(bombDefuseAnimObj, false);
    onDefuseComplete.Fire();
  });
}

void WeaponInventory::BombDiffuseFailed() {
  BombDiffuseFailed(FPSPlayerComponent ? FPSPlayerComponent->blastPosForBombLevel.Get() : nullptr);
}

void WeaponInventory::BombDiffuseFailed(SceneObject* bomb) {
  prevWepToGrenIndex = currentWeapon;
  SelectWeapon(0);
  if (bomb) {
    // The explosion uses the bomb's own position, read before the bomb is hidden. Without a bomb
    // there is no effect, but onBombFailed still fires.
    const glm::vec3 at = bomb->transform.position();
    if (bomb->activeSelf()) bomb->SetActive(false);
    if (auto* effects = engine().FindObjectOfType<ImpactEffects>()) effects->Explosion(at);
  }
  onBombFailed.Fire();
}

} // namespace engine
