#pragma once
// GunSelection: the gun shop. The player browses the guns one at a time (name, description,
// price and four stat bars), buys one with coins after a confirmation, and picks the gun to carry
// into the next level. Only an owned gun can be picked; leaving without picking keeps the last
// owned gun picked (the pistol on a fresh start).

#include "menus/GunInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

class GunSelection : public engine::Component {
public:
  engine::Ref<engine::Text> txtGunName, txtGunDesc, txtGunPrice;
  std::vector<engine::Ref<GunInfo>> Guns; // shop order; shop index = weapon number - 1
  engine::Ref<engine::SceneObject> hoverImage;
  engine::Ref<engine::SceneObject> slectBtn, buyBtn;
  engine::Ref<engine::SceneObject> lockImage;
  engine::Ref<engine::SceneObject> buySuretyPopUp;
  engine::Ref<engine::SceneObject> buyAlertPopUp;
  std::string buySuccessMessage;
  glm::vec4 buySuccessMessageColor{0.2f, 0.85f, 0.3f, 1};
  std::string buyFailMessage;
  glm::vec4 buyFailMessageColor{0.95f, 0.25f, 0.2f, 1};
  engine::Ref<engine::Text> buyAlertInfoTxt;
  engine::Ref<engine::Text> buySuretyInfoTxt;
  float buyAlertPopUpDelay = 2;
  float speedOfFillBarChange = 0.7f;
  engine::Ref<engine::Image> damageFillImage, poweryFillImage, accuracyFillImage, rangeFillImage;
  int currentGun = 0;
  int lastGun = 0;

  void OnActivate() override;
  void OnFrame() override;

  // Bound to the shop's buttons.
  void SelectWeapon(int index);
  void SelectGunByIndex(int i) { SelectWeapon(i); }
  void SelectGunByRightClick();
  void SelectGunByLeftClick();
  void ShowSureBuyPanle();
  void HideSureBuyPanle();
  void BuyGun();
  void UnlockGun(int gunNumber);
  void SelectBtn();
  void HideCurrentGun();
  void SetHover(const engine::SceneObject& pos);

private:
  bool IsOwned(int index) const;
  void ShowModel(int index, bool shown);
  engine::Sequence BuyAlert(bool success);
};
