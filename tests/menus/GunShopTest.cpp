// The gun shop through its buttons: buying with enough and too few coins, the confirmation, the
// result pop-up on the real clock, ownership and coins on disk, and which gun the level gets.
#include "MenuFixture.h"

#include "menus/GunSelection.h"
#include "platform/ui/Text.h"

namespace {

using testing_support::MenuFlow;

// Drives the shop through taps on the real menu, then reads the outcome from the shop's fields,
// the game state and, after a restart, the disk. OpenShop has to come first, since it fills the
// menu and shop pointers that the tests use. Both point into the current run, so a test that calls
// Restart or NewDevice must open the shop again before touching them.
class GunShop : public MenuFlow {
protected:
  GameMainMenu* menu = nullptr;
  GunSelection* shop = nullptr;

  void OpenShop() {
    menu = &ToMenu();
    Tap("Guns", menu->MainMenuPanle);
    CloseAd();
    ASSERT_TRUE(Shown(menu->weaponSelectionPanel));
    shop = menu->weaponSelectionPanel->GetComponent<GunSelection>();
  }
  // Empties the purse before filling it, so the result is exactly `coins` whatever the starting
  // coins were.
  void SetBalance(int coins) {
    game().DeductCoins(game().GetCoins());
    game().SetCoins(coins);
  }
};

TEST_F(GunShop, BuyingNeedsThePriceAndIsStoredWithTheCoins) {
  struct Case {
    int balanceOverPrice;
    bool bought;
  };
  // The cases sit on the edge of the price: at 2500 the balances are 2500, 2499 and 3000.
  // NewDevice ends each pass, because a gun bought in one would fail the not-bought check in the
  // next.
  for (const Case c : {Case{0, true}, Case{-1, false}, Case{500, true}}) {
    SCOPED_TRACE(c.balanceOverPrice);
    OpenShop();
    Tap("Next", menu->weaponSelectionPanel);
    ASSERT_EQ(shop->currentGun, 1);
    const struct {
      std::string GunPrefID;
      int GunPrice;
    } gun{shop->Guns[1]->GunPrefID, shop->Guns[1]->GunPrice}; // outlives the run
    EXPECT_FALSE(shop->Guns[1]->isBought);
    EXPECT_EQ(shop->txtGunPrice->text, std::to_string(gun.GunPrice));
    SetBalance(gun.GunPrice + c.balanceOverPrice);

    Tap("Buy", menu->weaponSelectionPanel);
    ASSERT_TRUE(Shown(shop->buySuretyPopUp));
    EXPECT_EQ(shop->buySuretyInfoTxt->text, "Are you sure to buy  'THUMBER' for 2500 ?");
    Tap("Yes", shop->buySuretyPopUp);
    EXPECT_FALSE(Shown(shop->buySuretyPopUp));
    EXPECT_TRUE(Shown(shop->buyAlertPopUp));
    EXPECT_EQ(shop->buyAlertInfoTxt->text, c.bought ? shop->buySuccessMessage : shop->buyFailMessage);
    EXPECT_EQ(shop->txtGunPrice->text, c.bought ? "Equiped" : std::to_string(gun.GunPrice));
    // With scaled time stopped, the pop-up can close only if its delay counts unscaled time.
    engine().time().timeScale = 0; // the pop-up keeps real time
    StepSeconds(shop->buyAlertPopUpDelay + 0.1);
    EXPECT_FALSE(Shown(shop->buyAlertPopUp));
    engine().time().timeScale = 1;

    Restart(); // on disk
    EXPECT_EQ(game().GetGunUnlock(gun.GunPrefID), c.bought ? 1 : 0);
    // A purchase leaves the surplus, 3000 - 2500 = 500; a refusal leaves the whole balance, 2499.
    // The refusal side is written for the -1 case alone, so another short balance needs its own
    // figure here.
    EXPECT_EQ(game().GetCoins(), c.bought ? c.balanceOverPrice : gun.GunPrice - 1);
    NewDevice();
  }
}

TEST_F(GunShop, ShowsOneTurningModelAndFillsTheBarsToItsStats) {
  OpenShop();
  Tap("Next", menu->weaponSelectionPanel);
  int shown = 0;
  for (const auto& gun : shop->Guns) shown += gun->object().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  const GunInfo& gun = *shop->Guns[1];
  EXPECT_TRUE(gun.object().activeSelf());
  const glm::quat before = gun.transform().rotation();
  StepSeconds(2);
  // The absolute value is taken because q and -q are the same rotation. Below 0.999 means a turn
  // of more than about 5 degrees.
  EXPECT_LT(std::abs(glm::dot(before, gun.transform().rotation())), 0.999f) << "the model turns";
  EXPECT_NEAR(shop->damageFillImage->fillAmount, gun.damageSliderVal, 1e-3);
  EXPECT_NEAR(shop->rangeFillImage->fillAmount, gun.rangeSliderVal, 1e-3);
  EXPECT_EQ(shop->txtGunName->text, gun.GunName) << "typed in full";
}

TEST_F(GunShop, CancelBuysNothingAndAnOwnedGunCannotBeBoughtAgain) {
  OpenShop();
  SetBalance(10000);
  Tap("Next", menu->weaponSelectionPanel);
  Tap("Buy", menu->weaponSelectionPanel);
  Tap("No", shop->buySuretyPopUp);
  EXPECT_FALSE(Shown(shop->buySuretyPopUp));
  EXPECT_EQ(game().GetCoins(), 10000);
  EXPECT_FALSE(shop->Guns[1]->isBought);
  Tap("Buy", menu->weaponSelectionPanel);
  Tap("Yes", shop->buySuretyPopUp);
  EXPECT_EQ(game().GetCoins(), 7500);
  // Called directly to get past the buttons; a second charge would leave 5000.
  shop->BuyGun(); // the confirmation again, on an owned gun
  EXPECT_EQ(game().GetCoins(), 7500) << "paid once";
}

TEST_F(GunShop, TheLevelGetsTheLastOwnedGunPicked) {
  OpenShop();
  EXPECT_EQ(game().selectedWeapon, 1) << "the pistol on a fresh start";
  SetBalance(5000);
  Tap("Next", menu->weaponSelectionPanel);
  Tap("Next", menu->weaponSelectionPanel); // the Carbine, weapon 3
  EXPECT_FALSE(Shown(shop->slectBtn)) << "not owned: no select";
  // The hidden button can't be tapped, so the handler is called to show that it checks ownership
  // itself.
  shop->SelectBtn();
  EXPECT_EQ(game().selectedWeapon, 1) << "a gun not owned never becomes the pick";
  Tap("Buy", menu->weaponSelectionPanel);
  Tap("Yes", shop->buySuretyPopUp);
  Tap("Select", menu->weaponSelectionPanel);
  EXPECT_EQ(game().selectedWeapon, 3);
  Tap("Back", menu->weaponSelectionPanel);
  menu->showWeaponSelectionPanel();
  Step();
  CloseAd();
  EXPECT_EQ(game().selectedWeapon, 3) << "reopening the shop keeps the pick";
  Tap("Previous", menu->weaponSelectionPanel); // at the first gun: stays
  EXPECT_EQ(shop->currentGun, 0);
  // Twenty steps from index 0 overshoot the 18 guns; wrapping round would end on 2, not 17.
  for (int i = 0; i < 20; ++i) shop->SelectGunByRightClick();
  EXPECT_EQ(shop->currentGun, 17) << "next on the last gun keeps it";
}

} // namespace
