// The pickups and the rain shelter on the shipped player rig, walked into the way the player walks.
#include "support/PlayerGround.h"

#include "loadout/LevelTriggers.h"
#include "loadout/Pickups.h"
#include "platform/kit/WeaponPickupItem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"

namespace {

using testing_support::PlayerGround;

// A pickup is laid ahead of the start point and the player is walked into it with the move stick,
// so the trigger fires from real movement. Load gives the player, Lying places a trigger for a
// test to add its component to, and WalkThrough carries the player on. The results are read from
// the game state, the HUD texts and the inventory. Objects that may destroy themselves are watched
// through a Ref, which goes empty when they do.
class Pickups : public PlayerGround {
protected:
  // A 2 m trigger box, `metres` ahead of the start point.
  engine::SceneObject& Lying(float metres) {
    engine::SceneObject* o = Make("Pickup");
    // The centre is raised by 1 m so that the 2 m box stands on the ground. Along the path it
    // reaches 1 m either way: Lying(2) covers 1 m to 3 m.
    o->transform.SetPosition(content::testground::kStart + glm::vec3(0, 1, metres));
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    return *o;
  }
  // The half second after the stick is let go gives the last trigger time to take effect before
  // the checks.
  void WalkThrough(float seconds = 1.5f) {
    Stick(engine::input::kMoveY, 1);
    StepSeconds(seconds);
    Stick(engine::input::kMoveY, 0);
    StepSeconds(0.5);
  }
};

TEST_F(Pickups, AnInjectionOrADrinkIsTakenOnceAndShown) {
  for (const bool injection : {true, false}) {
    SCOPED_TRACE(injection);
    FPSPlayer& p = Load();
    const int before = injection ? game.GetInjection() : game.GetDrink();
    auto* pick = Lying(2).AddComponent<InjectionPick>();
    pick->injection = injection;
    const engine::Ref<InjectionPick> taken(pick);
    auto* again = Lying(2.5f).AddComponent<InjectionPick>(); // a second one in the same place
    again->injection = injection;
    // The two boxes overlap, so the player enters both. The count may still rise by only one, not
    // two.
    again->called = true; // already collected: counts nothing
    WalkThrough();
    const int after = injection ? game.GetInjection() : game.GetDrink();
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ((injection ? p.injectionText : p.drinkText)->text, std::to_string(after));
    EXPECT_FALSE(taken) << "the taken pickup is gone";
  }
}

TEST_F(Pickups, AnUntakenPickupGoesAfterItsTime) {
  // The player never walks here and the pickup lies 20 m off, so only its timer can remove it.
  Load();
  auto* pick = Lying(20).AddComponent<InjectionPick>();
  pick->time = 1;
  engine::Ref<InjectionPick> ref(pick);
  StepSeconds(1.2);
  EXPECT_FALSE(ref);
}

TEST_F(Pickups, AWeaponPickupIsCarriedAndHeld) {
  game.selectedWeapon = 1;
  FPSPlayer& p = Load();
  Lying(2).AddComponent<SelectedWeaponPickup>()->weaponNumber = 0;
  // The boxes cover 1 m to 3 m and 5 m to 7 m. The short first walk must reach only the nearer
  // one, so that each weapon can be checked in turn.
  auto* dropped = Lying(6).AddComponent<engine::WeaponPickupItem>();
  dropped->weaponNumber = 3;
  WalkThrough(0.8f);
  EXPECT_EQ(inventory().currentWeapon, 0);
  WalkThrough(1.5f);
  EXPECT_EQ(inventory().currentWeapon, 3);
  EXPECT_TRUE(inventory().WeaponAt(3)->haveWeapon);
  // The player's own weapon reference must follow the inventory, or the two would act on different
  // guns.
  EXPECT_EQ(p.WeaponBehaviorComponent.Get(), inventory().WeaponAt(3));
}

TEST_F(Pickups, AGrenadeRaisesTheOneCountTheButtonThrowsFrom) {
  game.SetGrenadesOnce(0);
  FPSPlayer& p = Load();
  Lying(2).AddComponent<GrenadePick>();
  WalkThrough();
  EXPECT_EQ(game.GetGrenades(), 1);
  EXPECT_EQ(p.grenadeAmmoText->text, "1");
}

TEST_F(Pickups, TheRainShelterHidesTheRainWhileThePlayerIsUnderIt) {
  for (const bool rain : {true, false}) {
    SCOPED_TRACE(rain);
    game.SetRainOnOff(rain ? 1 : 0);
    FPSPlayer& p = Load();
    // This roof covers 2 m to 4 m ahead. The 0.9 s walk has to stop under it, and the later walk
    // leaves on the far side.
    Lying(3).AddComponent<AutoTriggerStay>();
    Stick(engine::input::kMoveY, 1);
    StepSeconds(0.9);
    Stick(engine::input::kMoveY, 0);
    StepSeconds(0.4);
    EXPECT_FALSE(p.rainEffect->activeSelf()) << "under the roof (or no rain at all)";
    EXPECT_EQ(game.IsRainOn(), rain) << "the setting is not touched";
    WalkThrough(1.5f);
    // With the setting off, leaving the shelter must not switch the rain on.
    EXPECT_EQ(p.rainEffect->activeSelf(), rain) << "out again";
  }
}

TEST_F(Pickups, TheHeadShotBannerShowsOneVariantForTwoSeconds) {
  Load();
  engine::SceneObject* banner = Make("Banner");
  // The banner stays inactive while it is put together, so that activating it once complete is
  // what picks the variant.
  banner->SetActive(false);
  for (int i = 0; i < 4; ++i) banner->CreateChild("Variant")->SetActive(true);
  banner->AddComponent<Headshooteffect>();
  banner->SetActive(true);
  int shown = 0;
  // Counting starts at child 1, so exactly one of the three variants may be on.
  for (int i = 1; i < 4; ++i) shown += banner->transform.GetChild(i)->object().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(banner->transform.GetChild(0)->object().activeSelf()) << "child 0 is left alone";
  StepSeconds(2.1);
  EXPECT_FALSE(banner->activeSelf());
}

} // namespace
