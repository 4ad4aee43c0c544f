// The weapon inventory: the loadout weapon held before the player's first frame, and both links to
// the held weapon kept in step across every switch.
#include "support/PlayerGround.h"

#include "platform/input/InputNames.h"

namespace {

using testing_support::PlayerGround;
namespace names = engine::input;

// The inventory's and the player's view of the held weapon agree, and only it is shown.
void ExpectHolding(const FPSPlayer& p, const engine::WeaponInventory& inv, int number) {
  const WeaponBehavior* held = inv.WeaponAt(number);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(inv.currentWeapon, number);
  EXPECT_EQ(inv.CurrentWeaponBehaviorComponent.Get(), held);
  EXPECT_EQ(p.WeaponBehaviorComponent.Get(), held);
  for (int i = 0; i < static_cast<int>(inv.weaponOrder.size()); ++i)
    EXPECT_EQ(inv.weaponOrder[i]->activeSelf(), i == number) << "weapon " << i;
}

struct LoadoutCase {
  const char* name;
  int selected; // GameManager.selectedWeapon when the level starts
  int held;
};

class Loadout : public PlayerGround, public ::testing::WithParamInterface<LoadoutCase> {};

TEST_P(Loadout, IsHeldBeforeThePlayersFirstFrame) {
  game.selectedWeapon = GetParam().selected;
  engine.LoadScene("PlayerGround");
  Step(); // the scene takes over at the end of this frame; no first frame has run yet
  ASSERT_NE(player->object().parent(), nullptr) << "the player has not set up yet (its container is still there)";
  const auto& inv = *player->object().GetComponentInChildren<engine::WeaponInventory>(true);
  ExpectHolding(*player, inv, GetParam().held);
  EXPECT_TRUE(inv.WeaponAt(GetParam().held)->haveWeapon);
  EXPECT_EQ(inv.prevWepToGrenIndex, GetParam().held);
  for (int i = 0; i < static_cast<int>(inv.weaponOrder.size()); ++i) {
    if (const WeaponBehavior* w = inv.WeaponAt(i)) {
      EXPECT_EQ(w->weaponNumber, i);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Start, Loadout,
                         ::testing::Values(LoadoutCase{"ThePistol", 1, 1}, LoadoutCase{"EmptyHands", 0, 0},
                                           LoadoutCase{"TheCarbine", 3, 3}, LoadoutCase{"TheMiniGun", 18, 18},
                                           LoadoutCase{"ANumberPastTheGrenadeFallsBackToThePistol", 20, 1},
                                           LoadoutCase{"ANegativeNumberToo", -3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerGround, EverySwitchKeepsBothLinksOnTheHeldWeapon) {
  FPSPlayer& p = Load();
  engine::WeaponInventory& inv = inventory();
  ExpectHolding(p, inv, 1);

  inv.SelectWeapon(0);
  EXPECT_TRUE(inv.switching);
  ExpectHolding(p, inv, 0);
  EXPECT_EQ(p.crosshairUiImage->sprite, p.aimingReticle) << "the reticle came with the selection";
  StepSeconds(inv.switchTime + 0.05);
  EXPECT_FALSE(inv.switching);

  Tap(names::kSelectNextWeapon); // the next carried weapon
  ExpectHolding(p, inv, 1);
  StepSeconds(inv.switchTime + 0.05);
  Tap(names::kSelectNextWeapon);
  ExpectHolding(p, inv, 0);

  inv.prevWepToGrenIndex = 1;
  inv.SelectWeaponMenually(0, true);
  ExpectHolding(p, inv, 1);
  inv.SelectWeaponMenually(0, false);
  ExpectHolding(p, inv, 0);
  inv.SelectWeapon(20); // not in the rig
  ExpectHolding(p, inv, 0);
}

TEST_F(PlayerGround, NoSwitchWhileSwitchingOrDead) {
  FPSPlayer& p = Load();
  engine::WeaponInventory& inv = inventory();
  inv.SelectWeapon(0);
  Tap(names::kSelectNextWeapon);
  ExpectHolding(p, inv, 0);
  StepSeconds(inv.switchTime + 0.05);
  p.ApplyDamage(500, nullptr, false);
  Tap(names::kSelectNextWeapon);
  ExpectHolding(p, inv, 0);
}

TEST_F(PlayerGround, OwnedGunsAreCarried) {
  game.SetGunUnlock("1");
  game.selectedWeapon = 0;
  Load();
  EXPECT_TRUE(inventory().WeaponAt(0)->haveWeapon) << "the empty hands belong to everyone";
  EXPECT_TRUE(inventory().WeaponAt(1)->haveWeapon);
}

} // namespace
