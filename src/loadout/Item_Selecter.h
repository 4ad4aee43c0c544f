#pragma once
// Item_Selecter: the gun carousel of the in-level loadout (the pause screen's Loadout panel).
// It browses the guns by weapon number, shows each one's name, price or "Purchased", padlock and
// six stat bars (easing to the gun's rates), buys the shown gun with coins (ownership kept under
// "Weapon" + number), and makes an owned gun the loadout weapon (GameManager.selectedWeapon). The
// weapon inventory takes the loadout weapon when it sets up: at Replay, Next or a team-match
// respawn, never in the middle of a life. Only an owned gun ever becomes the choice.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
}

struct Buyable_Items {
  engine::Ref<engine::SceneObject> item; // the showcase model
  std::string item_Name;
  engine::Ref<engine::Text> itemName_Text, itemPrice_Text;
  engine::Ref<engine::Image> itemLockImg;
  float itemMagzineBarFillRate = 0, itemDamageBarFillRate = 0, itemRangeBarFillRate = 0;
  float itemFireRateBarFillRate = 0, itemAccuracyBarFillRate = 0, itemAimAccuracyBarFillRate = 0;
  int itemPrice = 0;
  bool itemIsBought = false;
};

class Item_Selecter : public engine::Component {
public:
  std::vector<engine::Ref<engine::SceneObject>> playerWeapons; // the showcase character's guns, by number
  engine::Ref<engine::Animator> playerAnim;
  engine::Ref<engine::SceneObject> gunParticlesEffect;
  engine::Ref<engine::Text> ItemName_Text, ItemSuccessInfo_Text, ItemFailedInfo_Text;
  engine::Ref<engine::Image> magzineBar, damageBar, rangeBar, fireRateBar, accuracyBar, aimAccuracyBar;
  float speedOfFillBarChange = 5; // fill per second
  float DelayTime = 1;            // seconds a buy result shows
  bool isShowItemPrice = true, isShowItemName = true;
  engine::Ref<engine::SceneObject> BuyButton, SelectButton;
  bool InteractButtonFalse = true; // dim the arrow at an end of the list
  engine::Ref<engine::Button> NextButton, PreviousButton;
  std::vector<Buyable_Items> Items; // by weapon number
  int lastindex = 0;
  static int currentItem; // kept across scenes

  // Bound to the panel's buttons.
  void ViewPreviousCharacter();
  void ViewNextCharacter();
  void ViewItemByIndex(int Index);
  void BuyItem();
  void SlectGun();
  void Back();
  void ShowDetailPanel() {}
  void WatchVideoUnlockItembtn() {}
  void WatchVideoUnlockItemSuccess();

  void OnFirstFrame() override;
  void OnActivate() override;
  void OnFrame() override;

private:
  void ItemIsBoughOrNot();
  void ShowItemName();
  void ShowItemPrice();
  void EnableDisableItemWeapon(bool enabled);
  void ButtonsInteractionFalse();
  void Step(int by);
  void ShowModel(int index, bool shown);
  Buyable_Items* current();
  engine::Sequence EnablePlayerWeapon(bool enableGun);
  engine::Sequence ShowinfoText(bool success);
};
