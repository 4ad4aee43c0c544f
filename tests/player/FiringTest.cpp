// The held weapon's trigger: fire modes against the rate and the magazine, the reloads, the empty
// click and the ammunition text, on the shipped player rig with its pistol in hand.
#include "support/PlayerGround.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/input/InputNames.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include <fmt/format.h>

namespace {

using testing_support::PlayerGround;
namespace names = engine::input;

// Shared ground for the weapon tests. They change the held weapon's fields directly and drive it
// through the named controls, so what is tested is the whole path from button to magazine.
class Firing : public PlayerGround {
protected:
  // The ground loaded and settled past the level's first seconds, the pistol in hand.
  WeaponBehavior& Armed() {
    FPSPlayer& p = Load();
    StepSeconds(2.2);
    // Refers to the weapon held at this moment. A test that changes weapon has to fetch the
    // component again, as EveryGun does.
    return *p.WeaponBehaviorComponent;
  }
};

struct ModeCase {
  const char* name;
  bool semiAuto, burstFire;
  // Seconds between shots, so a smaller value fires faster.
  float fireRate;
  int clip;
  double holdSeconds;
  int shots;
};

class FireModes : public Firing, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FireModes, HeldTriggerFiresWhatTheRateAndTheMagazineAllow) {
  const ModeCase& c = GetParam();
  WeaponBehavior& w = Armed();
  w.semiAuto = c.semiAuto;
  w.burstFire = c.burstFire;
  w.fireRate = c.fireRate;
  // bulletsToReload equal to the magazine size marks a weapon that loads whole magazines, not
  // shell by shell.
  w.bulletsPerClip = w.bulletsToReload = w.bulletsLeft = c.clip;
  w.ammo = 0; // no reload refills the count
  Hold(names::kFire);
  StepSeconds(c.holdSeconds);
  Hold(names::kFire, false);
  // Lets a burst that outlives the release finish before the rounds are counted.
  StepSeconds(1);
  EXPECT_EQ(c.clip - w.bulletsLeft, c.shots);
}

// The first shot leaves at once, so 0.95 s at 0.1 gives shots at 0, 0.1 and so on to 0.9, ten in
// all; 0.975 s at 0.05 gives twenty. Both holds end halfway between two shots, so a frame more or
// less does not change the count.
INSTANTIATE_TEST_SUITE_P(Modes, FireModes,
                         ::testing::Values(ModeCase{"AutoByRate", false, false, 0.1f, 30, 0.95, 10},
                                           ModeCase{"AutoFastRate", false, false, 0.05f, 100, 0.975, 20},
                                           ModeCase{"AutoEmptiesMagazine", false, false, 0.1f, 5, 2, 5},
                                           ModeCase{"SemiOncePerPress", true, false, 0.1f, 30, 2, 1},
                                           ModeCase{"BurstOfThreePerPress", false, true, 0.1f, 30, 2, 3},
                                           ModeCase{"BurstOutlivesAnEarlyRelease", false, true, 0.1f, 30, 0.05, 3},
                                           ModeCase{"BurstCutByTheMagazine", false, true, 0.1f, 2, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Firing, EachPressOfASemiAutomaticFiresOnce) {
  WeaponBehavior& w = Armed();
  w.semiAuto = true;
  const int before = w.bulletsLeft;
  for (int i = 0; i < 3; ++i) {
    Hold(names::kFire);
    StepSeconds(0.3);
    Hold(names::kFire, false);
    // The weapon has to see the trigger released before the next press can count as a new one.
    StepSeconds(0.3);
  }
  EXPECT_EQ(before - w.bulletsLeft, 3);
}

TEST_F(Firing, TheRigsWeaponsTakeTheirTableEntries) {
  WeaponBehavior& pistol = Armed();
  EXPECT_TRUE(pistol.semiAuto);
  EXPECT_EQ(pistol.bulletsLeft, pistol.bulletsPerClip) << "a full magazine to start";
  EXPECT_EQ(player->ammoText->text, fmt::format("{} / {}", pistol.bulletsPerClip, pistol.ammo));
  const WeaponBehavior* carbine = inventory().WeaponAt(3);
  ASSERT_NE(carbine, nullptr);
  EXPECT_TRUE(carbine->fireModeSelectable);
  // A lower fireRate means less time between shots, so the carbine is the faster of the two.
  EXPECT_LT(carbine->fireRate, pistol.fireRate);
  EXPECT_GT(carbine->bulletsPerClip, pistol.bulletsPerClip);
}

// The rounds are checked three times: right after the press, one reloadTime later and at the end.
// That tells a whole magazine from a shell-by-shell load and shows the size of the steps.
struct ReloadCase {
  const char* name;
  int clip, toReload, left, reserve;
  int leftAtOnce, leftAfterOneStep, leftAtEnd, reserveAtEnd;
};

class Reloads : public Firing, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(Reloads, LoadWholeOrShellByShell) {
  const ReloadCase& c = GetParam();
  WeaponBehavior& w = Armed();
  w.bulletsPerClip = c.clip;
  w.bulletsToReload = c.toReload;
  w.bulletsLeft = c.left;
  w.ammo = c.reserve;
  // A short, known time, so that the next 0.5 s covers just one loading step.
  w.reloadTime = 0.5f;
  Tap(names::kReload);
  EXPECT_TRUE(player->IronsightsComponent->reloading);
  EXPECT_EQ(w.bulletsLeft, c.leftAtOnce) << "before the first step is due";
  StepSeconds(0.5);
  EXPECT_EQ(w.bulletsLeft, c.leftAfterOneStep);
  // Far longer than the slowest case needs, so the reload must have ended by itself.
  StepSeconds(10);
  EXPECT_EQ(w.bulletsLeft, c.leftAtEnd);
  EXPECT_EQ(w.ammo, c.reserveAtEnd);
  EXPECT_FALSE(player->IronsightsComponent->reloading);
}

// WholeMagazine wants 25 rounds but finds 12: 5 + 12 = 17 and the reserve is 0. The deep reserve
// gives 12 - 3 = 9 and keeps 91. Shell by shell, the first round is in at once: 6, 7, 8, leaving
// 10 - 2 = 8. TwoShellsAStep goes 1, 3, 5, 7 and then takes only one to stop at 8, so 7 of the 20
// are used.
INSTANTIATE_TEST_SUITE_P(Kinds, Reloads,
                         ::testing::Values(ReloadCase{"WholeMagazine", 30, 30, 5, 12, 5, 17, 17, 0},
                                           ReloadCase{"WholeMagazineFromADeepReserve", 12, 12, 3, 100, 3, 12, 12, 91},
                                           ReloadCase{"ShellByShell", 8, 1, 6, 10, 7, 8, 8, 8},
                                           ReloadCase{"ShellByShellRunsOutOfReserve", 8, 1, 2, 3, 3, 4, 5, 0},
                                           ReloadCase{"TwoShellsAStep", 8, 2, 1, 20, 3, 5, 8, 13},
                                           // Zero rounds a step would never fill the magazine: it loads one.
                                           ReloadCase{"ZeroPerStepLoadsOne", 8, 0, 6, 10, 7, 8, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Firing, NoReloadInTheLevelsFirstSeconds) {
  WeaponBehavior& w = *Load().WeaponBehaviorComponent;
  w.bulletsLeft = 1;
  Tap(names::kReload);
  // Runs well past the early period, so the refused press must not be remembered and acted on
  // later.
  StepSeconds(3);
  EXPECT_EQ(w.bulletsLeft, 1);
}

// The last round is fired and no reload is pressed. The weapon must begin reloading once it is
// empty, without waiting for the trigger to be let go.
TEST_F(Firing, AnEmptyMagazineReloadsItselfFromTheReserve) {
  WeaponBehavior& w = Armed();
  w.bulletsLeft = 1;
  w.ammo = 20;
  Hold(names::kFire);
  StepSeconds(w.fireRate + 0.05f);
  Hold(names::kFire, false);
  EXPECT_EQ(w.bulletsLeft, 0);
  EXPECT_TRUE(player->IronsightsComponent->reloading) << "started with the trigger still held";
  StepSeconds(w.reloadTime);
  EXPECT_EQ(w.bulletsLeft, w.bulletsPerClip);
  // The magazine was empty, so a full one comes out of the reserve.
  EXPECT_EQ(w.ammo, 20 - w.bulletsPerClip);
}

TEST_F(Firing, AnEmptyWeaponClicksOncePerPressAndFiresNothing) {
  WeaponBehavior& w = Armed();
  // With no reserve either, the automatic reload cannot start and only the click is left.
  w.bulletsLeft = w.ammo = 0;
  Hold(names::kFire);
  Step();
  // The flag reads as ready to click while true. The click clears it, and letting go of the
  // trigger sets it again.
  EXPECT_FALSE(w.cantFireState) << "clicked";
  StepSeconds(1);
  EXPECT_FALSE(w.cantFireState) << "no second click while held";
  EXPECT_FALSE(w.shooting);
  EXPECT_EQ(w.bulletsLeft, 0);
  Hold(names::kFire, false);
  Step();
  EXPECT_TRUE(w.cantFireState) << "ready to click on the next press";
}

TEST_F(Firing, TheAmmoTextShowsMagazineAndReserve) {
  WeaponBehavior& w = Armed();
  w.semiAuto = true;
  w.bulletsLeft = 12;
  w.ammo = 40;
  Tap(names::kFire);
  EXPECT_EQ(player->ammoText->text, "11 / 40");
  w.bulletsLeft = w.ammo = 0;
  // The fields were changed behind the weapon's back, so the text needs a frame to catch up.
  Step();
  EXPECT_EQ(player->ammoText->text, "0 / 0");
}

// Stands in for an enemy's damage component: keeps what reached it.
struct Enemy : engine::Component, engine::CharacterDamageReceiver {
  float damage = 0;
  void ApplyDamage(float dealt, const glm::vec3&, const glm::vec3&, engine::Transform*, bool, bool,
                   const engine::AudioClipPtr&, engine::Rigidbody*, float) override {
    // Adds up instead of overwriting, so a shot delivered along two routes shows as double damage.
    damage += dealt;
  }
  bool behaviourEnabled() const override { return true; }
};

// Sets up a target and a shot that must meet. Ahead reads the camera, so it is called after Armed,
// and the view must not turn before Shoot.
class Shots : public Firing {
protected:
  // A box on `layer` a few metres ahead of the eye, in the line of a spread-free shot.
  engine::SceneObject* Ahead(int layer) {
    const engine::Transform& eye = camera().transform();
    engine::SceneObject* o = Make("Target");
    o->transform.SetPosition(eye.position() + eye.forward() * 4.f);
    o->SetLayer(layer);
    o->AddComponent<engine::BoxCollider>();
    return o;
  }
  // One semi-automatic shot of `damage`, dead straight.
  void Shoot(WeaponBehavior& w, float damage) {
    w.semiAuto = true;
    // Without spread the shot follows the line that Ahead placed the box on.
    w.shotSpread = 0;
    w.damage = damage;
    Tap(names::kFire);
  }
};

struct PartCase {
  const char* name;
  bool head;
  int layer;
  bool enemyOnTheCollider; // the enemy's own collider carries a body part too
  float dealt;
};

class BodyParts : public Shots, public ::testing::WithParamInterface<PartCase> {};

TEST_P(BodyParts, AShotOnAPersonsLimbReachesThemAndAHeadMultiplies) {
  const PartCase& c = GetParam();
  WeaponBehavior& w = Armed();
  engine::SceneObject* limb = Ahead(c.layer);
  limb->SetTag("Flesh");
  // On a separate object the enemy can be reached only through the body part. On the limb itself
  // the shot also finds it directly.
  auto* enemy = (c.enemyOnTheCollider ? limb : Make("Enemy"))->AddComponent<Enemy>();
  auto* part = limb->AddComponent<engine::BodyPartCollider>();
  part->SetEnemy(enemy);
  part->isHeadShotPart = c.head;
  Shoot(w, 12);
  EXPECT_FLOAT_EQ(enemy->damage, c.dealt);
  EXPECT_EQ(player->hitTime > 0, c.dealt > 0) << "the hit marker shows for damaging hits only";
}

// The third case takes 12 directly and 12 through the part, 24 in all. The last is a head shot,
// yet on layer 0 the part is ignored and nothing arrives, not even the unmultiplied damage.
INSTANTIATE_TEST_SUITE_P(Parts, BodyParts,
                         ::testing::Values(PartCase{"Limb", false, 13, false, 12},
                                           PartCase{"Head", true, 13, false,
                                                    12 * engine::BodyPartCollider::kHeadShotMultiplier},
                                           PartCase{"EnemyColliderWithABodyPartTakesBoth", false, 13, true, 24},
                                           PartCase{"OffTheEnemyLayer", true, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shots, ACrateTakesTheDamageAndALooseBoxIsPushed) {
  WeaponBehavior& w = Armed();
  auto* crate = Ahead(1)->AddComponent<engine::BreakableProp>();
  crate->hitPoints = 100;
  Shoot(w, 30);
  EXPECT_FLOAT_EQ(crate->hitPoints, 70);
  // The box is about to stand in the same place, so the crate must be out of the way of the second
  // shot.
  crate->object().SetActive(false);
  // Waits out the time between shots, or the next trigger pull could come too early to fire.
  StepSeconds(w.fireRate);

  auto* box = Ahead(0)->AddComponent<engine::Rigidbody>();
  Shoot(w, 30);
  StepSeconds(0.1);
  // Measures only the speed along the line of fire, so falling hardly counts.
  EXPECT_GT(glm::dot(box->velocity(), camera().transform().forward()), 0.5f) << "pushed away from the shooter";
}

TEST_F(Shots, TheGroundsBarrelBlowsWhenShot) {
  WeaponBehavior& w = Armed();
  // The reference turns false once the barrel is destroyed. The last check therefore tests it
  // before asking whether the barrel detonated.
  const engine::Ref<engine::ExplosiveProp> barrel = engine.FindObjectOfType<engine::ExplosiveProp>();
  ASSERT_TRUE(barrel);
  const glm::vec3 at = barrel->transform().position();
  PlaceAt({at.x, 0, at.z - 2.5f}); // facing it along +Z
  StepSeconds(0.5);
  Shoot(w, 30);
  EXPECT_TRUE(!barrel || barrel->detonated()) << "a barrel that blew is gone";
}

TEST_F(Shots, NothingIsHitBeyondTheRange) {
  WeaponBehavior& w = Armed();
  auto* crate = Ahead(1)->AddComponent<engine::BreakableProp>();
  // The crate is 4 units ahead and so twice as far away as the shot can reach.
  w.range = 2;
  Shoot(w, 30);
  // The crate keeps the hit points it was created with. A hit would have taken all 30.
  EXPECT_FLOAT_EQ(crate->hitPoints, 30);
}

} // namespace

namespace {

class EveryGun : public Firing, public ::testing::WithParamInterface<int> {};

TEST_P(EveryGun, FiresWhenHeld) {
  // Added before the load so that the rig starts with its animators running, unlike in the tests
  // above.
  engine.AddSystem<engine::AnimationSystem>(engine::DefaultAnimatorFolder());
  Armed();
  inventory().SelectWeapon(GetParam());
  StepSeconds(2);
  // Fetched after the change, because the component held before it was the pistol's. The assertion
  // stops the test if the change did not happen, which would otherwise test the wrong gun.
  WeaponBehavior& w = *player->WeaponBehaviorComponent;
  ASSERT_EQ(w.weaponNumber, GetParam());
  const int before = w.bulletsLeft;
  Hold(names::kFire);
  StepSeconds(0.5);
  Hold(names::kFire, false);
  EXPECT_LT(w.bulletsLeft, before) << w.object().name();
}

// The upper end of Range is left out, so this covers weapons 1 to 18. Number 0 is empty hands and
// has nothing to fire.
INSTANTIATE_TEST_SUITE_P(Guns, EveryGun, ::testing::Range(1, 19));

} // namespace
