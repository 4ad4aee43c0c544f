/*
 * Runs a gun carousel around one static index that outlives any single selector. Browsing, buying
 * and bar easing reach the shown gun through current(), which first brings the index into range. A
 * change of index swaps the showcase model and then runs ItemIsBoughOrNot, which sets the buttons
 * and padlock and makes an owned gun the selected weapon. The character's gun follows later, in a
 * delayed sequence that reads that selection. Ownership is read from GameManager on activation and
 * written back when a gun is bought or unlocked.
 */
#include "loadout/Item_Selecter.h"

#include "audio/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "state/GameManager.h"

#include <algorithm>
#include <cmath>

int Item_Selecter::currentItem = 0;

namespace {
constexpr float kChangeWeaponDelay = 0.65f;

void Show(const engine::Ref<engine::SceneObject>& o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

void ShowImage(const engine::Ref<engine::Image>& image, bool shown) {
  if (image) Show(engine::Ref<engine::SceneObject>(&image->object()), shown);
}

// Text made of whitespace alone has no first character to keep and comes back empty.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n"), last = s.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

void SetText(const engine::Ref<engine::Text>& t, std::string text) {
  if (t) t->text = std::move(text);
}

std::string PriceText(const Buyable_Items& item) {
  return item.itemIsBought ? "Purchased" : std::to_string(item.itemPrice);
}

void EaseBar(const engine::Ref<engine::Image>& bar, float target, float step) {
  if (!bar) return;
  const float f = bar->fillAmount;
  // Landing on the target once it is within a step prevents overshoot and jitter: with a step of
  // 0.08, a bar at 0.50 goes straight to a target of 0.53, but moves to 0.42 for a target of 0.20.
  bar->fillAmount = std::abs(target - f) <= step ? target : f + std::copysign(step, target - f);
}

void LogSelection() { engine::log::Info("Slected weapon :{}", GameManager::Instance().selectedWeapon); }
} // namespace

// The clamped index is written back, so an index of 7 left from a longer list becomes 4 in a list
// of five. Null means the list is empty. The pointer refers into Items and lasts until that vector
// is changed.
Buyable_Items* Item_Selecter::current() {
  if (Items.empty()) return nullptr;
  currentItem = std::clamp(currentItem, 0, static_cast<int>(Items.size()) - 1);
  return &Items[static_cast<size_t>(currentItem)];
}

void Item_Selecter::OnFirstFrame() { engine().time().timeScale = 1; }

void Item_Selecter::OnActivate() {
  // The sequence reads the selected weapon after its wait, so starting it before the choice below
  // is made still shows the right gun.
  StartSequence("EnablePlayerWeapon", EnablePlayerWeapon(true));
  GameManager& game = GameManager::Instance();
  for (size_t i = 0; i < Items.size(); ++i) {
    Buyable_Items& item = Items[i];
    SetText(item.itemName_Text, Trimmed(item.item_Name));
    // The position in Items doubles as the weapon number under which ownership is kept, so
    // reordering the list would change which gun counts as bought.
    item.itemIsBought = game.IsWeaponBought(static_cast<int>(i));
    if (item.itemIsBought) item.itemPrice = 0;
    ShowImage(item.itemLockImg, !item.itemIsBought);
    SetText(item.itemPrice_Text, PriceText(item));
  }
  if (!current()) return;
  // Only a gun the player owns becomes the loadout weapon.
  if (current()->itemIsBought) game.selectedWeapon = currentItem;
  ItemIsBoughOrNot();
  if (isShowItemName) ShowItemName();
  if (isShowItemPrice) ShowItemPrice();
  // Beyond the refresh already done, this shows the model and sets the arrows for an index kept
  // from an earlier scene.
  ViewItemByIndex(currentItem);
  Show(gunParticlesEffect, true);
}

void Item_Selecter::OnFrame() {
  const Buyable_Items* item = current();
  if (!item) return;
  // At the default speed of 5, a frame of 0.016 seconds moves a bar by 0.08, so a full sweep takes
  // about 0.2 seconds.
  const float step = engine().time().smoothDeltaTime * speedOfFillBarChange;
  EaseBar(magzineBar, item->itemMagzineBarFillRate, step);
  EaseBar(damageBar, item->itemDamageBarFillRate, step);
  EaseBar(rangeBar, item->itemRangeBarFillRate, step);
  EaseBar(fireRateBar, item->itemFireRateBarFillRate, step);
  EaseBar(accuracyBar, item->itemAccuracyBarFillRate, step);
  EaseBar(aimAccuracyBar, item->itemAimAccuracyBarFillRate, step);
}

engine::Sequence Item_Selecter::EnablePlayerWeapon(bool enableGun) {
  if (playerAnim) {
    playerAnim->ResetTrigger("ChangeWeapon");
    playerAnim->SetTrigger("ChangeWeapon");
  }
  co_await engine::Wait(kChangeWeaponDelay);
  // Hiding every gun first leaves at most the chosen one visible; a number outside the list shows
  // none.
  for (const auto& gun : playerWeapons) Show(gun, false);
  const int chosen = GameManager::Instance().selectedWeapon;
  if (chosen >= 0 && chosen < static_cast<int>(playerWeapons.size()))
    Show(playerWeapons[static_cast<size_t>(chosen)], enableGun);
  Show(gunParticlesEffect, enableGun);
}

// An unowned gun leaves the selected weapon as it was, so the loadout keeps the last owned gun
// while the player looks at others. Callers must update itemIsBought and the index beforehand, as
// both are read here.
void Item_Selecter::ItemIsBoughOrNot() {
  Buyable_Items* item = current();
  if (!item) return;
  Show(SelectButton, item->itemIsBought);
  Show(BuyButton, !item->itemIsBought);
  ShowImage(item->itemLockImg, !item->itemIsBought);
  SetText(item->itemPrice_Text, PriceText(*item));
  if (item->itemIsBought) GameManager::Instance().selectedWeapon = currentItem; // browsing onto an owned gun chooses it
}

void Item_Selecter::ShowItemName() {
  if (const Buyable_Items* item = current()) SetText(ItemName_Text, item->item_Name);
}

void Item_Selecter::ShowItemPrice() {
  if (const Buyable_Items* item = current()) SetText(item->itemPrice_Text, PriceText(*item));
}

void Item_Selecter::ShowModel(int index, bool shown) {
  if (index >= 0 && index < static_cast<int>(Items.size())) Show(Items[static_cast<size_t>(index)].item, shown);
}

void Item_Selecter::ViewItemByIndex(int Index) {
  // Stored unchecked, because current() on the next line clamps it before it is used.
  currentItem = Index;
  if (!current()) return;
  // The old model is hidden before the new one is shown. When both are the same gun, the reverse
  // order would leave it hidden.
  ShowModel(lastindex, false);
  lastindex = currentItem;
  ShowModel(currentItem, true);
  ItemIsBoughOrNot();
  if (isShowItemName) ShowItemName();
  if (isShowItemPrice) ShowItemPrice();
  if (InteractButtonFalse) ButtonsInteractionFalse();
  SoundManager::instance().PlayButtonSound(false);
  StartSequence("EnablePlayerWeapon", EnablePlayerWeapon(true));
}

void Item_Selecter::Step(int by) {
  if (!current()) return;
  lastindex = currentItem;
  // Browsing stops at the ends instead of wrapping: a step of -1 at index 0 stays at 0, and that
  // model is hidden and shown again.
  currentItem = std::clamp(currentItem + by, 0, static_cast<int>(Items.size()) - 1);
  ShowModel(lastindex, false);
  ShowModel(currentItem, true);
  ItemIsBoughOrNot();
  if (InteractButtonFalse) ButtonsInteractionFalse();
  if (isShowItemName) ShowItemName();
  if (isShowItemPrice) ShowItemPrice();
}

void Item_Selecter::ViewPreviousCharacter() { Step(-1); }
void Item_Selecter::ViewNextCharacter() { Step(1); }

// With a single gun both arrows are dimmed, since it is first and last at once.
void Item_Selecter::ButtonsInteractionFalse() {
  if (PreviousButton) PreviousButton->SetInteractable(currentItem != 0);
  if (NextButton) NextButton->SetInteractable(currentItem + 1 != static_cast<int>(Items.size()));
}

void Item_Selecter::BuyItem() {
  Buyable_Items* item = current();
  if (!item) return;
  GameManager& game = GameManager::Instance();
  // Having exactly the price is enough. With fewer coins nothing is changed apart from showing the
  // failure text.
  if (game.GetCoins() < item->itemPrice) {
    StartSequence("ShowinfoText", ShowinfoText(false));
    return;
  }
  // Set before ItemIsBoughOrNot runs below, which reads it to swap the buttons and make the new
  // gun the loadout weapon.
  item->itemIsBought = true;
  game.SetWeaponBought(currentItem);
  game.DeductCoins(item->itemPrice);
  StartSequence("ShowinfoText", ShowinfoText(true));
  ItemIsBoughOrNot();
  SoundManager::instance().PlayAlertSound(false);
}

engine::Sequence Item_Selecter::ShowinfoText(bool success) {
  const auto shown = success ? ItemSuccessInfo_Text : ItemFailedInfo_Text;
  if (shown) Show(engine::Ref<engine::SceneObject>(&shown->object()), true);
  co_await engine::Wait(DelayTime);
  // Both texts are hidden, whichever one was shown, so a message left from an earlier attempt goes
  // too.
  for (const auto& t : {ItemSuccessInfo_Text, ItemFailedInfo_Text})
    if (t) Show(engine::Ref<engine::SceneObject>(&t->object()), false);
}

// Grants the shown gun without checking or deducting coins.
void Item_Selecter::WatchVideoUnlockItemSuccess() {
  Buyable_Items* item = current();
  if (!item) return;
  GameManager::Instance().SetWeaponBought(currentItem);
  item->itemIsBought = true;
  Show(BuyButton, false);
  Show(SelectButton, true);
  StartSequence("ShowinfoText", ShowinfoText(true));
}

void Item_Selecter::EnableDisableItemWeapon(bool enabled) {
  for (const Buyable_Items& item : Items) Show(item.item, enabled);
  LogSelection();
}

// Assigns no weapon itself: an owned gun was already selected when it came into view or was
// bought.
void Item_Selecter::SlectGun() {
  EnableDisableItemWeapon(false);
  SoundManager::instance().PlayButtonSound(false);
  LogSelection();
}

void Item_Selecter::Back() {
  Show(gunParticlesEffect, false);
  LogSelection();
}
