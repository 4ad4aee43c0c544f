/*
 * Runs a shop over the Guns list with two indices: currentGun, which the arrows step and a
 * purchase uses, and lastGun, whose model is on show. SelectWeapon brings both to one gun and
 * refreshes its texts and buttons, while OnFrame slides the four bars toward that gun's stats. A
 * purchase goes through ShowSureBuyPanle, BuyGun and the BuyAlert sequence; SelectBtn hands the
 * picked weapon number to GameManager. OnActivate has to refresh isBought before anything else,
 * because IsOwned and the button states read that flag and not the store.
 */
#include "menus/GunSelection.h"

#include "audio/SoundManager.h"
#include "behaviours/AutoTyping.h"
#include "menus/MarkerPlacement.h"
#include "menus/PanelVisibility.h"
#include "platform/core/Engine.h"
#include "state/GameManager.h"

#include <algorithm>
#include <cctype>

namespace {
SoundManager& Sounds() { return SoundManager::instance(); }

// Moves the bar by at most step and lands exactly on the target: from 0.2 toward 0.9 with step
// 0.01 it goes to 0.21, and a last gap of 0.005 is closed whole. The step must not be negative,
// since std::clamp needs its lower bound at or below the upper.
void MoveFill(engine::Image* bar, float target, float step) {
  if (!bar) return;
  const float delta = std::clamp(target - bar->fillAmount, -step, step);
  bar->fillAmount += delta;
}

void Retype(engine::Text* widget, const std::string& text) {
  if (!widget) return;
  if (auto* typing = widget->object().GetComponent<AutoTyping>())
    typing->TypText(text, text);
  else
    widget->text = text;
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, which a plain char can hold for
  // non-ASCII bytes, hence the unsigned char parameter.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
} // namespace

void GunSelection::OnActivate() {
  // An earlier pick stands while it is an owned gun; otherwise the pistol, which all own.
  for (auto& gun : Guns)
    if (gun) gun->isBought = gun->GetBuyState() > 0; // hidden models were never created
  GameManager& game = GameManager::Instance();
  // Weapon numbers start at 1 and shop indices at 0, so weapon 3 is checked as Guns[2]. A stored 0
  // becomes index -1, which IsOwned rejects, and the pick falls back to weapon 1.
  if (!IsOwned(game.selectedWeapon - 1)) game.selectedWeapon = 1;
  if (!Guns.empty()) SelectWeapon(0);
}

void GunSelection::OnFrame() {
  if (Guns.empty() || !Guns[currentGun]) return;
  const GunInfo& gun = *Guns[currentGun];
  const float step = speedOfFillBarChange * engine().time().smoothDeltaTime;
  MoveFill(damageFillImage.Get(), gun.damageSliderVal, step);
  MoveFill(poweryFillImage.Get(), gun.powerySliderVal, step);
  MoveFill(accuracyFillImage.Get(), gun.accuracySliderVal, step);
  MoveFill(rangeFillImage.Get(), gun.rangeSliderVal, step);
}

void GunSelection::SelectWeapon(int index) {
  if (index < 0 || index >= static_cast<int>(Guns.size()) || !Guns[index]) return;
  Sounds().PlayButtonSound(false);
  // Hiding comes before showing because both indices can be the same, as after a purchase; the
  // other order would leave that gun hidden.
  ShowModel(lastGun, false);
  ShowModel(index, true);
  const GunInfo& gun = *Guns[index];
  Retype(txtGunName.Get(), gun.GunName);
  Retype(txtGunDesc.Get(), gun.GunDesc);
  if (txtGunPrice) txtGunPrice->text = gun.isBought ? std::string("Equiped") : std::to_string(gun.GunPrice);
  if (slectBtn) slectBtn->SetActive(gun.isBought);
  if (buyBtn) buyBtn->SetActive(!gun.isBought);
  if (lockImage) lockImage->SetActive(!gun.isBought);
  currentGun = lastGun = index;
}

void GunSelection::SelectGunByRightClick() {
  // The index moves before the entry is checked, so an empty entry keeps currentGun there with
  // lastGun's model still on show, and the next press steps past it. At the end of the list the
  // index is put back and SelectWeapon is not called.
  if (++currentGun < static_cast<int>(Guns.size()))
    SelectWeapon(currentGun);
  else
    currentGun = static_cast<int>(Guns.size()) - 1;
}

void GunSelection::SelectGunByLeftClick() {
  if (--currentGun >= 0)
    SelectWeapon(currentGun);
  else
    currentGun = 0;
}

void GunSelection::ShowSureBuyPanle() {
  if (Guns.empty() || !Guns[currentGun]) return;
  Sounds().PlayPopUpSound(false);
  // The result of an earlier purchase may still be up for its delay, so it is cleared before the
  // new question appears.
  menus::Hide(buyAlertPopUp);
  const GunInfo& gun = *Guns[currentGun];
  if (buySuretyInfoTxt)
    buySuretyInfoTxt->text =
        "Are you sure to buy  '" + Upper(gun.GunName) + "' for " + std::to_string(gun.GunPrice) + " ?";
  menus::Show(buySuretyPopUp);
}

void GunSelection::HideSureBuyPanle() {
  Sounds().PlayButtonSound(false);
  menus::Hide(buySuretyPopUp);
}

void GunSelection::BuyGun() {
  if (Guns.empty() || !Guns[currentGun]) return;
  if (Guns[currentGun]->isBought) return menus::Hide(buySuretyPopUp); // a gun is paid for once
  GameManager& game = GameManager::Instance();
  const int price = Guns[currentGun]->GunPrice;
  // Read at the moment of buying: rewards and videos may have changed the balance meanwhile.
  const bool success = game.GetCoins() >= price;
  if (success) {
    Sounds().PlayPopUpSound(false);
    // The unlock sets isBought before SelectWeapon redraws the gun; that is what turns the price
    // into the owned text and swaps the buy button for the select button.
    UnlockGun(currentGun);
    game.DeductCoins(price);
    SelectWeapon(currentGun);
  } else {
    Sounds().PlayAlertSound(false);
  }
  menus::Hide(buySuretyPopUp);
  StartSequence("BuyAlert", BuyAlert(success));
}

engine::Sequence GunSelection::BuyAlert(bool success) {
  if (buyAlertInfoTxt) {
    buyAlertInfoTxt->text = success ? buySuccessMessage : buyFailMessage;
    buyAlertInfoTxt->color = success ? buySuccessMessageColor : buyFailMessageColor;
  }
  if (success) Sounds().PlayAlertSound(true);
  menus::Show(buyAlertPopUp);
  co_await engine::WaitReal(buyAlertPopUpDelay);
  menus::Hide(buyAlertPopUp);
}

void GunSelection::UnlockGun(int gunNumber) {
  if (gunNumber >= 0 && gunNumber < static_cast<int>(Guns.size()) && Guns[gunNumber]) Guns[gunNumber]->SetBuyState();
}

void GunSelection::SelectBtn() {
  Sounds().PlayButtonSound(false);
  // Shop index 2 is stored as weapon 3. For a gun not owned the earlier pick stays, though the
  // model is hidden either way.
  if (IsOwned(lastGun)) GameManager::Instance().selectedWeapon = lastGun + 1;
  ShowModel(lastGun, false);
}

void GunSelection::HideCurrentGun() { ShowModel(lastGun, false); }

void GunSelection::SetHover(const engine::SceneObject& pos) {
  if (hoverImage) menus::MoveOnto(*hoverImage, pos);
}

bool GunSelection::IsOwned(int index) const {
  return index >= 0 && index < static_cast<int>(Guns.size()) && Guns[index] && Guns[index]->isBought;
}

// Out-of-range indices and empty entries are ignored, so callers can pass lastGun without checking
// the list first.
void GunSelection::ShowModel(int index, bool shown) {
  if (index >= 0 && index < static_cast<int>(Guns.size()) && Guns[index]) Guns[index]->object().SetActive(shown);
}
