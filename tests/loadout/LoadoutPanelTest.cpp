// The pause screen's loadout through its buttons in the shipped gameplay scene: browsing, buying
// and choosing, and the choice carried only into the next life (Replay, or a team-match respawn),
// never into the one being played.
#include "GamePlayRun.h"

#include "loadout/Item_Selecter.h"
#include "platform/ui/Text.h"

namespace {

// Each test sets up the owned and chosen weapons, opens the loadout from the pause screen, and
// compares the panel's texts and buttons with the game state and the gun in the player's hands.
// The chosen weapon and the carried one are checked separately, because a choice changes the first
// at once and the second only with a new life. The carousel position is static and outlives a
// scene, so tests that browse set it before Start.
class LoadoutPanel : public testing_support::GamePlayRun {
protected:
  Item_Selecter& carousel() { return *Panel("LoadoutPanel").GetComponent<Item_Selecter>(); }
  void Open() {
    flow->Pause();
    Step();
    Press(*flow->PausePanel, "Loadout");
  }
  std::string Shown(const char* text) {
    return Panel("LoadoutPanel").transform.Find(text)->object().GetComponent<engine::Text>()->text;
  }
};

TEST_F(LoadoutPanel, AnOwnedGunChosenInALifeIsCarriedFromTheReplay) {
  Item_Selecter::currentItem = 1;
  game.selectedWeapon = 1;
  // Weapon 3 is owned and weapon 2 is not, so two presses of Next pass over a gun that can't be
  // chosen and stop on one that can.
  game.SetWeaponBought(3);
  Start();
  Open();
  ASSERT_TRUE(Panel("LoadoutPanel").activeSelf());
  EXPECT_FALSE(flow->PausePanel->activeSelf());
  EXPECT_EQ(Shown("Name"), "Pistol");
  Press(Panel("LoadoutPanel"), "Next");
  EXPECT_EQ(Shown("Name"), "Thumber");
  EXPECT_EQ(game.selectedWeapon, 1) << "a gun not owned never becomes the choice";
  EXPECT_TRUE(Panel("LoadoutPanel").transform.Find("Buy")->object().activeSelf());
  Press(Panel("LoadoutPanel"), "Next");
  EXPECT_EQ(Shown("Price"), "Purchased");
  EXPECT_EQ(game.selectedWeapon, 3) << "browsing onto an owned gun chooses it";
  Press(Panel("LoadoutPanel"), "Select");
  EXPECT_TRUE(flow->PausePanel->activeSelf()) << "back to the pause screen";
  EXPECT_EQ(inventory().currentWeapon, 1) << "this life keeps its gun";

  Replay();
  EXPECT_EQ(inventory().currentWeapon, 3) << "the replay starts with the chosen gun";
}

TEST_F(LoadoutPanel, BuyingTakesExactlyThePriceOrShowsWhyNot) {
  Item_Selecter::currentItem = 2;
  Start();
  Open();
  const int price = carousel().Items[2].itemPrice;
  ASSERT_GT(price, 0);
  // Leaves exactly one coin too few: with 2000 coins and a price of 500, 1501 are taken and 499
  // remain.
  game.DeductCoins(game.GetCoins() - (price - 1));
  Press(Panel("LoadoutPanel"), "Buy");
  EXPECT_TRUE(carousel().ItemFailedInfo_Text->object().activeSelf());
  EXPECT_EQ(game.GetCoins(), price - 1) << "one coin short buys nothing";
  EXPECT_FALSE(game.IsWeaponBought(2));
  StepSeconds(carousel().DelayTime + 0.1);
  EXPECT_FALSE(carousel().ItemFailedInfo_Text->object().activeSelf());

  // SetCoins adds to the balance, so price - 1 becomes the price and the purchase then leaves 0.
  game.SetCoins(1);
  Press(Panel("LoadoutPanel"), "Buy");
  EXPECT_EQ(game.GetCoins(), 0) << "exactly the price leaves nothing";
  EXPECT_TRUE(game.IsWeaponBought(2));
  EXPECT_EQ(game.selectedWeapon, 2);
  EXPECT_EQ(Shown("Price"), "Purchased");
  EXPECT_TRUE(Panel("LoadoutPanel").transform.Find("Select")->object().activeSelf());
}

TEST_F(LoadoutPanel, BrowsingStopsAtTheEnds) {
  Item_Selecter::currentItem = 17;
  Start();
  Open();
  Press(Panel("LoadoutPanel"), "Next");
  EXPECT_EQ(Item_Selecter::currentItem, 18);
  auto* next = Panel("LoadoutPanel").transform.Find("Next")->object().GetComponent<engine::Button>();
  EXPECT_FALSE(next->interactable()) << "the arrow at the end is dimmed";
  // Press refuses a button that isn't interactable, so the method is called directly to show that
  // it keeps to the end by itself.
  carousel().ViewNextCharacter();
  EXPECT_EQ(Item_Selecter::currentItem, 18);
}

TEST_F(LoadoutPanel, ATeamMatchRespawnCarriesTheChoice) {
  game.selectedWeapon = 1;
  game.SetWeaponBought(3);
  Start();
  game.selectedWeapon = 3; // chosen on the pause screen
  // A second of play with the new choice already set shows that the current life doesn't pick it
  // up.
  StepSeconds(1);
  EXPECT_EQ(inventory().currentWeapon, 1);
  player().RestartMap(); // the respawn after a fall in a team match
  StepSeconds(3.5);
  EXPECT_EQ(inventory().currentWeapon, 3);
}

} // namespace
