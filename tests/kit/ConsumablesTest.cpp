// The inventory's level actions through the player's HUD buttons: the grenade throw, the injection
// and the drink at none, one and several left (the none-left notice, the lock of all three
// buttons, the count written through GameManager and shown), the grenade count carried into every
// level start, and the bomb's defuse and blast.
#include "support/PlayerGround.h"

#include "platform/input/InputNames.h"
#include "platform/physics/BoxCollider.h"

#include <functional>

namespace {

using testing_support::PlayerGround;
namespace names = engine::input;
// Index into weaponOrder, so the list needs at least 20 entries.
constexpr int kGrenade = 19;

// The shipped ground with a grenade weapon in the rig at its place after the roster.
class LevelActions : public PlayerGround {
protected:
  // The flags are set before any scene loads. The builder is registered once and runs on each
  // load, so player is replaced every time and a reference from an earlier load must not be kept.
  LevelActions() {
    game.GameStoped = false;
    game.selectedWeapon = 1;
    engine.scenes().Register("GrenadeGround", [this](engine::SceneBuild& build) {
      const engine::SceneObject& start = content::testground::BuildTestGround(build.scene());
      player = &content::SpawnPlayer(build.scene(), start.transform);
      auto* inv = player->object().GetComponentInChildren<engine::WeaponInventory>(true);
      engine::SceneObject* grenade = inv->object().CreateChild("W19 Grenade");
      grenade->AddComponent<WeaponBehavior>();
      grenade->SetActive(false);
      inv->weaponOrder.resize(kGrenade + 1);
      inv->weaponOrder[kGrenade] = grenade;
      // Holds positions in weaponOrder, not objects, so it has to agree with the slot filled just
      // above.
      inv->grenadeOrder = {kGrenade};
    });
  }
  FPSPlayer& LoadWithGrenade() {
    engine.LoadScene("GrenadeGround");
    Step(2);
    return *player;
  }
  // Not the opposite of Free: with some buttons locked and others not, both are false. Tests
  // therefore ask for the one they mean.
  bool Locked() const {
    return !player->drinkbtn->interactable() && !player->injectionbtn->interactable() &&
           !player->throwGrenadeBtn->interactable();
  }
  bool Free() const {
    return player->drinkbtn->interactable() && player->injectionbtn->interactable() &&
           player->throwGrenadeBtn->interactable();
  }
};

// One row per consumable. The pointers to members pick the button, label and notice out of
// whichever FPSPlayer the test has loaded, so a single test body serves all three.
struct ConsumableCase {
  const char* name;
  std::function<void(GameManager&, int)> give; // sets the count held
  std::function<int(GameManager&)> count;
  engine::Ref<engine::Button> FPSPlayer::*button;
  engine::Ref<engine::Text> FPSPlayer::*text;
  engine::Ref<engine::SceneObject> FPSPlayer::*noneLeft; // null for the grenade, which has no notice
  float heal;
};

// SetInjection and SetDrink add to the stored count, so the rows pass the difference: with 1 held
// and 4 wanted they pass 3. SetGrenadesOnce takes the wanted count itself.
const ConsumableCase kConsumables[] = {
    {"Injection", [](GameManager& g, int n) { g.SetInjection(n - g.GetInjection()); },
     [](GameManager& g) { return g.GetInjection(); }, &FPSPlayer::injectionbtn, &FPSPlayer::injectionText,
     &FPSPlayer::noinjectionPopUP, 30},
    {"Drink", [](GameManager& g, int n) { g.SetDrink(n - g.GetDrink()); }, [](GameManager& g) { return g.GetDrink(); },
     &FPSPlayer::drinkbtn, &FPSPlayer::drinkText, &FPSPlayer::noDrinkPopUP, 20},
    {"Grenade", [](GameManager& g, int n) { g.SetGrenadesOnce(n); }, [](GameManager& g) { return g.GetGrenades(); },
     &FPSPlayer::throwGrenadeBtn, &FPSPlayer::grenadeAmmoText, nullptr, 0},
};

// The tuple pairs a consumable with the number held at the start.
class Consumables : public LevelActions, public ::testing::WithParamInterface<std::tuple<ConsumableCase, int>> {};

TEST_P(Consumables, ThePressAtNoneOneAndSeveral) {
  const auto& [c, held] = GetParam();
  // The count is stored before the scene loads, because the label must show it as soon as the
  // level starts.
  c.give(game, held);
  FPSPlayer& p = LoadWithGrenade();
  engine::WeaponInventory& inv = inventory();
  EXPECT_EQ((p.*c.text)->text, std::to_string(held)) << "the count shows from the start";
  p.hitPoints = 50;
  (p.*c.button)->Press();
  Step();
  // Held 0, 1 and 4 leave 0, 0 and 3: a press with none left must not take the count below zero.
  const int left = std::max(0, held - 1);
  EXPECT_EQ(c.count(game), left) << "stored through GameManager";
  EXPECT_EQ((p.*c.text)->text, std::to_string(left));
  if (c.noneLeft) {
    EXPECT_EQ((p.*c.noneLeft)->activeSelf(), held == 0) << "the none-left notice";
    EXPECT_EQ(Locked(), held > 0) << "an action locks all three buttons; none left locks nothing";
  } else {
    EXPECT_TRUE(Locked()) << "the grenade button locks all three whatever is left";
  }
  // Only the injection and the drink come here, as the grenade has no notice. The hands are empty
  // until the action ends, and then the weapon returns and the healing is applied once: 50 becomes
  // 80 or 70.
  if (held > 0 && c.noneLeft) {
    EXPECT_EQ(inv.currentWeapon, 0) << "empty hands while it is taken";
    (p.*c.button)->Press(); // locked: nothing
    StepSeconds(3);
    EXPECT_EQ(c.count(game), left) << "a locked button takes nothing";
    EXPECT_EQ(inv.currentWeapon, 1) << "the weapon comes back";
    EXPECT_FLOAT_EQ(p.hitPoints, 50 + c.heal);
  }
  if (held > 0 && !c.noneLeft) {
    EXPECT_EQ(inv.currentWeapon, kGrenade) << "the grenade is in hand";
    // The tenth of a second carries the clock past the end of the throw, so the check does not sit
    // on the boundary.
    StepSeconds(inv.offhandThrowTime + 0.1);
    EXPECT_EQ(inv.currentWeapon, 1) << "the weapon comes back after the throw";
  }
  // The lock outlasts the throw itself, so this waits past its three seconds. With none held of
  // the first two nothing was locked, and the buttons are simply still free.
  StepSeconds(3.1);
  EXPECT_TRUE(Free()) << "every button frees up";
}

INSTANTIATE_TEST_SUITE_P(Counts, Consumables,
                         ::testing::Combine(::testing::ValuesIn(kConsumables), ::testing::Values(0, 1, 4)),
                         [](const auto& info) {
                           // Gives readable case names such as Injection_0 or Grenade_4, nine in
                           // all.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST_F(LevelActions, TheGrenadeCountSurvivesEveryLevelStart) {
  game.SetGrenadesOnce(2);
  // Adds to the stored 2, which makes 7.
  game.SetGrenades(5); // a daily reward on top
  // Loads the level twice. The second start must show 7 again, so loading may neither reset the
  // count nor add to it.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    FPSPlayer& p = LoadWithGrenade();
    EXPECT_EQ(game.GetGrenades(), 7);
    EXPECT_EQ(inventory().GrenadeWeaponBehaviorComponent->ammo, 7) << "the grenade weapon is loaded from the store";
    EXPECT_EQ(p.grenadeAmmoText->text, "7");
  }
}

TEST_F(LevelActions, OneActionAtATimeAndNoneEndsOnTheDead) {
  game.SetInjection(3 - game.GetInjection());
  FPSPlayer& p = LoadWithGrenade();
  inventory().PlayInjectionAnimation();
  inventory().PlayDrinkAnimation(); // from code, past the lock
  // Three were held and one is gone at once, before any frame has run: the count drops when the
  // action begins, not when it ends.
  EXPECT_EQ(game.GetInjection(), 2);
  // Kills the player while the injection is still running. The wait below then goes past
  // injectionTime, so the moment of healing falls after the death.
  p.ApplyDamage(500, nullptr, false);
  StepSeconds(inventory().injectionTime + 0.1);
  EXPECT_LT(p.hitPoints, 1) << "an injection ending after the death heals nothing";
  // The weapon does not come back either; the hands stay empty.
  EXPECT_EQ(inventory().currentWeapon, 0);
}

TEST_F(LevelActions, TheGrenadeKeyPressesTheLockedButton) {
  game.SetGrenadesOnce(3);
  LoadWithGrenade();
  // Goes through the rig's button name and not the HUD button directly, yet the lock holds for it
  // too: 3 falls to 2, stays at 2 while locked, and reaches 1 after the wait.
  Tap(names::kGrenadeButton);
  EXPECT_EQ(game.GetGrenades(), 2);
  Tap(names::kGrenadeButton); // locked for three seconds
  EXPECT_EQ(game.GetGrenades(), 2);
  StepSeconds(3.1);
  Tap(names::kGrenadeButton);
  EXPECT_EQ(game.GetGrenades(), 1);
}

TEST_F(LevelActions, TheDefuseSucceedsAfterItsTimeAndTheBlastHidesTheBomb) {
  Load();
  engine::WeaponInventory& inv = inventory();
  int began = 0, completed = 0, failed = 0;
  inv.onDefuseBegin.Add([&] { ++began; });
  inv.onDefuseComplete.Add([&] { ++completed; });
  inv.onBombFailed.Add([&] { ++failed; });
  inv.PlayBombDiffuseAnimation();
  inv.PlayBombDiffuseAnimation(); // a second press while it runs
  // The second call must not start the defuse over, so the begin event has fired just once.
  EXPECT_EQ(began, 1);
  EXPECT_EQ(inv.currentWeapon, 0);
  EXPECT_TRUE(inv.bombDefuseAnimObj->activeSelf());
  // Stops a tenth of a second short of the end, and the next wait goes a tenth past it. Together
  // they pin the completion to bombDefuseTime.
  StepSeconds(inv.bombDefuseTime - 0.1);
  EXPECT_EQ(completed, 0);
  StepSeconds(0.2);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(game.GameStoped);
  EXPECT_FALSE(inv.bombDefuseAnimObj->activeSelf());

  engine::SceneObject* bomb = Make("Bomb");
  // The failure is called directly, apart from the finished defuse above. It switches off the
  // object it is given and raises its own event.
  inv.BombDiffuseFailed(bomb);
  EXPECT_FALSE(bomb->activeSelf());
  EXPECT_EQ(failed, 1);
  // The finished defuse set this flag, so it goes back to the value the fixture starts with.
  game.GameStoped = false;
}

} // namespace
