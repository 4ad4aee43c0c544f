// The rig's guns as the game runs them, each built from its table entry: the cadence of fast
// weapons heard on the audio clock, the fire-mode switch, reloads cut short, the streak's spread,
// the handling around sprints, strikes and throws, the gun's effects, and what a level restart
// keeps.
#include "support/PlayerGround.h"

#include "content/TestGround.h"
#include "content/TestGroundDummy.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/input/InputNames.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/CombatTextOverlay.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/GrenadeProjectile.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/LandMine.h"
#include "platform/kit/ObjectPool.h"
#include "platform/kit/ThirdPersonBody.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "player/WeaponTable.h"

#include <cmath>
#include <fmt/format.h>

namespace {

using testing_support::PlayerGround;
namespace names = engine::input;
namespace tg = content::testground;

// Indices as SelectWeapon and WeaponAt take them. They must agree with the order of the weapon
// table, or a test draws a different gun from the one it names.
constexpr int kPistol = 1, kLauncher = 2, kCarbine = 3, kSmg = 4, kShotgun = 6, kSelectiveRifle = 8;
constexpr int kMachineGun = 10, kBurstRifle = 11, kRifle = 12, kSniper = 17, kMiniGun = 18, kGrenade = 19;

class Weapons : public PlayerGround {
protected:
  // Added in the constructor, so the system is in place before Load builds the rig.
  Weapons() { engine.AddSystem<engine::AnimationSystem>(engine::DefaultAnimatorFolder()); }

  // The ground past the level's first seconds with gun `number` drawn and ready.
  WeaponBehavior& Holding(int number) {
    // Each call loads the level again, so a reference from an earlier call must not be used after
    // it. To change guns within one level, use Draw.
    Load();
    StepSeconds(2.2);
    return Draw(number);
  }
  // The player's current gun is read straight after the selection, with no frame between, so
  // SelectWeapon has to update it at once. The wait then covers the gun's own readyTime and half a
  // second more.
  WeaponBehavior& Draw(int number) {
    inventory().SelectWeapon(number);
    WeaponBehavior& w = *player->WeaponBehaviorComponent;
    StepSeconds(w.readyTime + 0.5);
    return w;
  }
  // The last step runs a frame with the trigger up, so the next hold or tap counts as a new press.
  void HoldFire(double seconds) {
    Hold(names::kFire);
    StepSeconds(seconds);
    Hold(names::kFire, false);
    Step();
  }
  // Stands `distance` short of `target` along +Z and looks at it.
  void Face(const glm::vec3& target, float distance) {
    // The player is placed first because the pitch is worked out from the camera's height there.
    // With the eye 1 m above the target and a distance of 1, atan2(-1, 1) gives -45 degrees, a
    // look down. The yaw is left as it is, so the view must already point along +Z.
    PlaceAt({target.x, 0, target.z - distance});
    Pitch(glm::degrees(std::atan2(target.y - camera().transform().position().y, distance)));
    StepSeconds(0.5);
  }
  // The view's pitch, degrees up.
  void Pitch(float degrees) {
    // The stored look angle and the transform are set together, so the view is right before the
    // next frame and the look code carries on from the same angle. Up is positive in inputY but
    // negative about X: 60 up becomes an X angle of -60.
    look().inputY = degrees;
    look().transform().SetLocalEulerAngles({-degrees, 0, 0});
  }
  // Placed along the view as it is now, so any turn or pitch has to come first. The distance is to
  // the box's centre: a box 3 deep at 3 m has its near face 1.5 m away.
  engine::SceneObject* Ahead(float metres, int layer, glm::vec3 size = glm::vec3(1)) {
    const engine::Transform& eye = camera().transform();
    engine::SceneObject* o = Make("Target");
    o->transform.SetPosition(eye.position() + eye.forward() * metres);
    o->SetLayer(layer);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
  }
  // Sample indices where a sound starts after at least `quiet` samples of silence.
  static std::vector<size_t> Onsets(const std::vector<float>& heard, size_t quiet = 48) {
    std::vector<size_t> at;
    // Starts as if silence had gone before, so a sound on the very first sample counts. A gap
    // shorter than `quiet` does not split a sound: with `quiet` at 3, loud samples at 0, 1 and 4
    // give one onset, at 0.
    size_t silent = quiet;
    for (size_t i = 0; i < heard.size(); ++i) {
      if (std::fabs(heard[i]) > 1e-3f) {
        if (silent >= quiet) at.push_back(i);
        silent = 0;
      } else {
        ++silent;
      }
    }
    return at;
  }
};

// Fast weapons keep their rate on the audio clock whatever the frame rate, as long as a frame
// lands in the last fifth of every interval (a frame at most a fifth of the rate long): the gap
// between shot onsets in what was heard is the fire rate to the sample.
struct CadenceCase {
  const char* name;
  int weapon;
  float frame; // seconds a frame
};

class Cadence : public Weapons, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(Cadence, ShotsAreHeardExactlyTheFireRateApart) {
  const CadenceCase& c = GetParam();
  WeaponBehavior& w = Holding(c.weapon);
  // Guards the case itself: the test is about fast weapons, and a table entry slowed to 0.3 s or
  // more would no longer be one.
  ASSERT_LT(w.fireRate, 0.3f);
  // The tone must be much shorter than the interval, or neighbouring shots run together and Onsets
  // finds too few. At 48 kHz it is 480 samples, against 3840 for an interval of 0.08 s.
  w.fireSnd = Tone(0.01f);
  // With no reserve the magazine cannot be refilled during the hold, so what is missing from it
  // afterwards is the number of shots.
  w.ammo = 0;
  w.spawnShell = false; // no clinks
  Pitch(60);            // nor impacts: into the sky
  Step();
  movement().footstepClip = nullptr;
  audio.StartCapture(folder.path() / "heard.wav");
  Hold(names::kFire);
  // About one second of firing whatever the frame length: some 60 frames at 1/60, some 144 at
  // 1/144.
  engine.RunFrames(static_cast<int>(std::ceil(1.0 / c.frame)), c.frame);
  Hold(names::kFire, false);
  // Runs on after the release so that a sound already due on the audio clock is mixed before the
  // capture stops.
  engine.RunFrames(30, c.frame);
  const std::vector<size_t> onsets = Onsets(Heard());
  const int shots = w.bulletsPerClip - w.bulletsLeft;
  ASSERT_GE(shots, 8);
  // The counts must agree before the gaps are compared; a lost or doubled sound would shift the
  // pairs and make the gap check misleading.
  ASSERT_EQ(static_cast<int>(onsets.size()), shots) << "every shot heard once";
  // The interval in samples: 0.08 s at 48000 a second is 3840. The check below allows one sample
  // either way for rounding to whole samples.
  const double gap = w.fireRate * audio.sampleRate();
  for (size_t i = 1; i < onsets.size(); ++i)
    EXPECT_NEAR(static_cast<double>(onsets[i] - onsets[i - 1]), gap, 1.0) << "between shots " << i << " and " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Classes, Cadence,
    ::testing::Values(CadenceCase{"SmgAt60", kSmg, 1.f / 60}, CadenceCase{"SmgAt144", kSmg, 1.f / 144},
                      CadenceCase{"RifleAt60", kRifle, 1.f / 60}, CadenceCase{"RifleAt37", kRifle, 1.f / 37},
                      CadenceCase{"MachineGunAt50", kMachineGun, 1.f / 50},
                      CadenceCase{"MiniGunAt60", kMiniGun, 1.f / 60}, CadenceCase{"MiniGunAt120", kMiniGun, 1.f / 120}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Weapons, TwoSourcesTakeTurnsSoAShotIsNeverCutByTheNext) {
  WeaponBehavior& w = Holding(kSmg);
  // With an interval of 0.08 s the tone lasts 0.12 s, so each shot overlaps the next by 0.04 s.
  w.fireSnd = Tone(w.fireRate * 1.5f); // each shot still sounds when the next starts
  movement().footstepClip = nullptr;
  audio.StartCapture(folder.path() / "heard.wav");
  HoldFire(0.5);
  StepSeconds(0.3);
  const std::vector<float> heard = Heard();
  // One tone reaches 0.5 and two together up to 1.0, so the limit of 0.75 sits midway between a
  // cut and an overlap.
  const float loudest = *std::max_element(heard.begin(), heard.end());
  EXPECT_GT(loudest, 0.75f) << "two tones of 0.5 overlap; one source would have cut the first";
}

TEST_F(Weapons, AfterAPauseTheNextShotLeavesAtOnce) {
  WeaponBehavior& w = Holding(kRifle);
  HoldFire(0.3);
  StepSeconds(0.5);
  const int before = w.bulletsLeft;
  // A single frame must give exactly one shot: no wait for a slot left over from the first run,
  // and no catching up on the slots missed during the pause.
  Hold(names::kFire);
  Step();
  EXPECT_EQ(w.bulletsLeft, before - 1);
}

// Shots over a held trigger: what the mode, the rate and the magazine allow.
struct HeldCase {
  const char* name;
  int weapon;
  // Rounds loaded for the case. Except where emptying the magazine is the point, it must exceed
  // `most`, or the magazine and not the trigger would set the limit.
  int clip;
  double hold;
  // Both bounds are inclusive; they are equal where the count has to be exact.
  int least, most;
};

class HeldTrigger : public Weapons, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldTrigger, FiresWhatTheModeRateAndMagazineAllow) {
  const HeldCase& c = GetParam();
  WeaponBehavior& w = Holding(c.weapon);
  w.bulletsLeft = c.clip;
  // No reserve, so an automatic reload cannot put rounds back and spoil the count.
  w.ammo = 0;
  HoldFire(c.hold);
  // A second with the trigger up, so a shot that still leaves after the release is counted too.
  StepSeconds(1);
  const int shots = c.clip - w.bulletsLeft;
  EXPECT_GE(shots, c.least);
  EXPECT_LE(shots, c.most);
}

// For the gun at 0.08 s, slots from 0 to 0.96 s make 13 shots within the second. The next slot, at
// 1.04 s, may leave early and make it 14.
INSTANTIATE_TEST_SUITE_P(Classes, HeldTrigger,
                         ::testing::Values(HeldCase{"PistolOncePerPress", kPistol, 12, 2, 1, 1},
                                           HeldCase{"ShotgunOncePerPress", kShotgun, 6, 2, 1, 1},
                                           HeldCase{"CarbineSingleUntilSwitched", kCarbine, 20, 2, 1, 1},
                                           HeldCase{"BurstRifleThreeAPress", kBurstRifle, 36, 2, 3, 3},
                                           // 0.08 s: one at once, then one a slot; slots may leave up to 0.1 s early.
                                           HeldCase{"SmgByItsRate", kSmg, 30, 1, 13, 14},
                                           HeldCase{"MiniGunByItsRate", kMiniGun, 200, 1, 20, 23},
                                           HeldCase{"MachineGunEmptiesItsMagazine", kMachineGun, 5, 2, 5, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
  const char* name;
  int weapon;
  std::vector<FireMode> cycle; // as drawn, then after each press
};

// The single-shot flag is tested first, so a gun with both flags set reads as Semi. With neither
// set it is Auto.
FireMode ModeOf(const WeaponBehavior& w) {
  if (w.semiAuto) return FireMode::Semi;
  return w.burstFire ? FireMode::Burst : FireMode::Auto;
}

class ModeSwitch : public Weapons, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSwitch, EachPressMovesToTheNextMode) {
  WeaponBehavior& w = Holding(GetParam().weapon);
  const std::vector<FireMode>& cycle = GetParam().cycle;
  EXPECT_EQ(ModeOf(w), cycle.front());
  for (size_t i = 1; i < cycle.size(); ++i) {
    Tap(names::kFireMode);
    EXPECT_EQ(ModeOf(w), cycle[i]) << "after press " << i;
  }
}

// The lists run past the end of the cycle to show that it wraps: the three-mode gun is back at
// Semi on its third press and at Burst on its fourth.
INSTANTIATE_TEST_SUITE_P(
    Weapons, ModeSwitch,
    ::testing::Values(ModeCase{"SingleAndAuto", kCarbine, {FireMode::Semi, FireMode::Auto, FireMode::Semi}},
                      ModeCase{"SingleBurstAuto",
                               kSelectiveRifle,
                               {FireMode::Semi, FireMode::Burst, FireMode::Auto, FireMode::Semi, FireMode::Burst}},
                      // Not selectable: a press changes nothing.
                      ModeCase{"FixedMode", kSmg, {FireMode::Auto, FireMode::Auto, FireMode::Auto}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Weapons, ABurstSwitchedToFiresThreeAndAutoEmptiesTheMagazine) {
  WeaponBehavior& w = Holding(kSelectiveRifle);
  w.ammo = 0;
  // One press takes this gun from Semi to Burst; the second press further down takes it on to
  // Auto.
  Tap(names::kFireMode);
  // Far longer than a burst needs, so a second burst on the same press would show up in the count.
  HoldFire(1.5);
  EXPECT_EQ(w.bulletsPerClip - w.bulletsLeft, 3);
  Tap(names::kFireMode);
  HoldFire(5);
  EXPECT_EQ(w.bulletsLeft, 0);
}

// A reload cut short: by a switch, by a sprint (a magazine more than half in goes in at once).
TEST_F(Weapons, ASwitchStopsTheReloadAndTheMagazineStaysAsItWas) {
  WeaponBehavior& w = Holding(kCarbine);
  // Short of full, so there is something to reload, and a number that is easy to recognise later.
  w.bulletsLeft = 5;
  Tap(names::kReload);
  ASSERT_TRUE(w.reloading());
  Draw(kPistol);
  EXPECT_FALSE(player->IronsightsComponent->reloading);
  Draw(kCarbine);
  // Waits longer than a whole reload with the gun back in hand. A reload that had merely been
  // paused would finish in this time and change the 5.
  StepSeconds(w.reloadTime + 0.5);
  EXPECT_EQ(w.bulletsLeft, 5);
  EXPECT_FALSE(w.reloading());
}

struct SprintCase {
  const char* name;
  bool byHand;          // started with the reload button (else by itself, the magazine empty)
  float shareDone;      // of the reload time, when the sprint starts
  bool completedAtOnce; // the magazine is full when the sprint cuts in
};

class SprintCutsReload : public Weapons, public ::testing::WithParamInterface<SprintCase> {};

TEST_P(SprintCutsReload, AndAMagazineMostlyInGoesInAtOnce) {
  const SprintCase& c = GetParam();
  WeaponBehavior& w = Holding(kRifle);
  // Four rounds left means that the button starts the reload; an empty magazine starts one by
  // itself.
  w.bulletsLeft = c.byHand ? 4 : 0;
  const int before = w.bulletsLeft;
  if (c.byHand) Tap(names::kReload);
  // The automatic reload needs a frame to notice the empty magazine.
  Step();
  ASSERT_TRUE(w.reloading());
  StepSeconds(w.reloadTime * c.shareDone);
  Hold(names::kSprint);
  Hold(names::kForward);
  // Must be shorter than what is left of the reload, or a full magazine would prove nothing. At a
  // share of 0.7 that is 0.3 of reloadTime, so reloadTime has to be above about 0.67 s.
  StepSeconds(0.2);
  EXPECT_FALSE(w.reloading());
  EXPECT_EQ(w.bulletsLeft, c.completedAtOnce ? w.bulletsPerClip : before);
}

// The shares lie on either side of half. The last case repeats 0.7 with rounds still in the
// magazine, which shows that starting by hand rules out the early finish.
INSTANTIATE_TEST_SUITE_P(Cases, SprintCutsReload,
                         ::testing::Values(SprintCase{"EmptyMagazineMostlyIn", false, 0.7f, true},
                                           SprintCase{"EmptyMagazineJustStarted", false, 0.2f, false},
                                           SprintCase{"ByHandNeverCompletes", true, 0.7f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Weapons, ASprintStopsShellByShellLoading) {
  WeaponBehavior& w = Holding(kShotgun);
  w.bulletsLeft = 1;
  Tap(names::kReload);
  // Read after the tap, since the first shell may already be in by then; what matters is that no
  // further one follows.
  const int afterFirstShell = w.bulletsLeft;
  Hold(names::kSprint);
  Hold(names::kForward);
  // Time enough for more shells to go in if the loading had carried on.
  StepSeconds(w.reloadTime * 3);
  EXPECT_EQ(w.bulletsLeft, afterFirstShell);
  EXPECT_FALSE(w.reloading());
}

TEST_F(Weapons, SprintingLowersTheGunAndTheFirstShotAfterWaitsForItToComeUp) {
  WeaponBehavior& w = Holding(kRifle);
  Hold(names::kSprint);
  Hold(names::kForward);
  StepSeconds(0.5);
  EXPECT_FALSE(w.canShoot);
  Hold(names::kSprint, false);
  Hold(names::kForward, false);
  // One frame is enough for canShoot to return, but the shot still has to wait for
  // recoveryTimeAmt, so the flag alone does not mean that the gun will fire.
  Step();
  EXPECT_TRUE(w.canShoot);
  const int before = w.bulletsLeft;
  Hold(names::kFire);
  // The two waits straddle the recovery: if it were 0.4 s, there would be no shot by 0.3 s and one
  // by 0.45 s, counted from the press.
  StepSeconds(w.recoveryTimeAmt - 0.1);
  EXPECT_EQ(w.bulletsLeft, before) << "still coming up";
  StepSeconds(0.15);
  EXPECT_LT(w.bulletsLeft, before);
}

TEST_F(Weapons, HoldingFireWhileSprintingKeepsTheGunUp) {
  WeaponBehavior& w = Holding(kRifle);
  Hold(names::kSprint);
  Hold(names::kForward);
  // Fire goes down before the first sprinting frame, so the gun is never seen sprinting without
  // the trigger held.
  Hold(names::kFire);
  StepSeconds(0.5);
  EXPECT_TRUE(w.canShoot);
  EXPECT_LT(w.bulletsLeft, w.bulletsPerClip);
}

// The spread of a streak: 1.2 times the base for the first shots, wider past the threshold, back
// once the streak ends; tighter zoomed and crouched.
TEST_F(Weapons, AStreakWidensTheSpreadAndAPauseBringsItBack) {
  WeaponBehavior& w = Holding(kMachineGun);
  ASSERT_TRUE(w.useRecoilIncrease);
  // This gun already carries the factor of 1.2 at rest, before a single shot.
  EXPECT_FLOAT_EQ(w.spreadNow(), w.shotSpread * 1.2f);
  Hold(names::kFire);
  // Four intervals beyond the threshold, so the streak is past it whichever side of a frame the
  // last shot falls on.
  StepSeconds(w.fireRate * (w.shotsBeforeRecoil + 4));
  // Read with the trigger still down, because the streak's count is dropped once it ends. The
  // formula below uses this count rather than an assumed one.
  const int fired = w.bulletsJustFired;
  ASSERT_GT(fired, w.shotsBeforeRecoil);
  // The shots past the threshold, plus one, raised to 1.2 / aimDirRecoilIncrease. With 8 fired, a
  // threshold of 4 and an increase of 2, that is 5 to the power 0.6, about 2.63 times the base.
  EXPECT_FLOAT_EQ(w.spreadNow(), w.shotSpread * std::pow(static_cast<float>(fired - w.shotsBeforeRecoil + 1),
                                                         1.2f / w.aimDirRecoilIncrease));
  EXPECT_GT(w.spreadNow(), w.shotSpread * 1.2f);
  Hold(names::kFire, false);
  StepSeconds(w.fireRate + 0.3);
  EXPECT_FLOAT_EQ(w.spreadNow(), w.shotSpread * 1.2f);
}

TEST_F(Weapons, SightsAndCrouchingTightenTheSpread) {
  WeaponBehavior& w = Holding(kRifle);
  const float hip = w.spreadNow();
  // At rest this gun has the plain base spread, without the 1.2 that the machine gun carries.
  EXPECT_FLOAT_EQ(hip, w.shotSpread);
  // No frame is run: spreadNow works from the state at the moment of the call. Zoom is cleared
  // again before the crouch so that each factor is measured alone.
  player->zoomed = true;
  EXPECT_FLOAT_EQ(w.spreadNow(), w.shotSpread / 3);
  player->zoomed = false;
  Tap(names::kCrouch);
  EXPECT_FLOAT_EQ(w.spreadNow(), w.shotSpread * 0.75f);
}

TEST_F(Weapons, AShotKicksTheViewUpAndItSettles) {
  WeaponBehavior& w = Holding(kRifle);
  // Taken before the shot, as the angle the view has to settle back to within half a degree.
  const float pitch = look().inputY;
  Hold(names::kFire);
  Step();
  Hold(names::kFire, false);
  EXPECT_GT(look().recoilY, 0.f) << "view climb to come";
  // The quaternion (1, 0, 0, 0), with w first, is no rotation, so any turn of the camera passes.
  EXPECT_NE(camera().transform().localRotation(), glm::quat(1, 0, 0, 0)) << "the camera kicked";
  EXPECT_NE(w.randZkick, 0.f);
  StepSeconds(2);
  EXPECT_NEAR(look().inputY, pitch, 0.5f);
}

// The gun's effects: the flash shows and fades, the light dims, a shell flies from the pool and
// goes back, a tracer shows.
TEST_F(Weapons, AShotFlashesEjectsAShellAndDrawsATracer) {
  WeaponBehavior& w = Holding(kRifle);
  engine::ObjectPool& pool = *engine::ObjectPool::Find(engine);
  // Index 0 counts as a pool here; a negative one means that the gun has no shell to eject.
  ASSERT_GE(w.shellRBPoolIndex, 0);
  ASSERT_TRUE(w.FPmuzzleRenderer);
  Hold(names::kFire);
  Step();
  Hold(names::kFire, false);
  EXPECT_TRUE(w.FPmuzzleRenderer->enabled());
  EXPECT_TRUE(w.muzzleLightComponent->enabled());
  EXPECT_EQ(pool.activeCount(w.shellRBPoolIndex), 1);
  const engine::ImpactEffects& fx = *engine.FindObjectOfType<engine::ImpactEffects>();
  EXPECT_TRUE(fx.tracer(0).enabled());
  // From 0.5 at 6.5 a second the fade takes at most 0.077 s, so 0.1 s is enough.
  StepSeconds(0.1); // an automatic's flash fades at 6.5 a second from below 0.5
  EXPECT_FALSE(w.FPmuzzleRenderer->enabled());
  // The light is given longer than the flash, 0.3 s in all from the shot.
  StepSeconds(0.2);
  EXPECT_FALSE(w.muzzleLightComponent->enabled());
  // Counted from 0.3 s after the shot, so the shell's whole life has passed by the end of it.
  StepSeconds(w.shellDuration);
  EXPECT_EQ(pool.activeCount(w.shellRBPoolIndex), 0) << "back in the pool";
}

TEST_F(Weapons, AShotgunBlastSpendsOneShellForAllItsPellets) {
  WeaponBehavior& w = Holding(kShotgun);
  // The near face is 1.5 m away and reaches 1.5 m to each side, so no pellet's spread can carry it
  // past the crate.
  auto* crate = Ahead(3, 1, glm::vec3(3))->AddComponent<engine::BreakableProp>();
  // Enough to outlast the whole blast, so the loss of hit points is the sum of the pellets.
  crate->hitPoints = 1000;
  const int before = w.bulletsLeft;
  Tap(names::kFire);
  EXPECT_EQ(w.bulletsLeft, before - 1);
  EXPECT_FLOAT_EQ(crate->hitPoints, 1000 - w.projectileCount * w.damage) << "every pellet hit";
}

TEST_F(Weapons, AShotgunBlastIntoABodyBleedsThreeTimesButEveryPelletHurts) {
  WeaponBehavior& w = Holding(kShotgun);
  auto* dummy = engine.FindObjectOfType<tg::TrainingDummy>();
  Face(dummy->transform().Find("torso")->position(), 2);
  const engine::ImpactEffects& fx = *engine.FindObjectOfType<engine::ImpactEffects>();
  // Particles from earlier may still be alive, so the test compares the count before and after the
  // shot.
  const int bled = fx.emitter(engine::Surface::Flesh).particleCount();
  const int kills = dummy->kills;
  const float before = dummy->hitPoints;
  Tap(names::kFire);
  // Each kill since the shot stands for a full set of hit points, as the dummy gets them back.
  // With sets of 100, one kill and 80 left give 100 + 100 - 80 = 120 dealt.
  const float dealt = (dummy->kills - kills) * tg::TrainingDummy::kHitPoints + before - dummy->hitPoints;
  EXPECT_FLOAT_EQ(dealt, w.projectileCount * w.damage) << "all eight pellets in the torso";
  // Has to match the burst size of the flesh emitter. Three hits then give 30 particles, where
  // blood for all eight pellets would give 80.
  const int perImpact = 10; // the flesh emitter's burst
  EXPECT_EQ(fx.emitter(engine::Surface::Flesh).particleCount() - bled, 3 * perImpact) << "blood for three hits only";
}

TEST_F(Weapons, AShotThroughWaterHurtsWhatLiesBehindIt) {
  WeaponBehavior& w = Holding(kPistol);
  // No spread, so the shot runs dead ahead through both targets.
  w.shotSpread = 0;
  // A thin sheet between the eye and the crate. It is marked as water by both its layer and its
  // tag.
  engine::SceneObject* water = Ahead(2, engine::kWaterLayer, {4, 4, 0.2f});
  water->SetTag("Water");
  auto* crate = Ahead(5, 1)->AddComponent<engine::BreakableProp>();
  crate->hitPoints = 100;
  Tap(names::kFire);
  // The full damage arrives: the water takes nothing off it.
  EXPECT_FLOAT_EQ(crate->hitPoints, 100 - w.damage);
}

// Pull and release: the draw sets the throw's strength and the fuse.
struct ThrowCase {
  const char* name;
  double held;
  // `drawn` is the value of fireHoldMult expected at the release and `fuse` the seconds expected
  // on the grenade.
  float drawn, fuse;
};

class Throws : public Weapons, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(Throws, TheDrawSetsTheFuse) {
  const ThrowCase& c = GetParam();
  // Has to come before the level loads, since the grenade weapon takes its ammo from the stored
  // count when the rig is built.
  game.SetGrenadesOnce(3);
  WeaponBehavior& w = Holding(kGrenade);
  ASSERT_EQ(w.ammo, 3);
  Hold(names::kFire);
  StepSeconds(c.held);
  Hold(names::kFire, false);
  // Read before a frame sees the release, because the throw puts the value back to 0, as the last
  // check shows.
  EXPECT_NEAR(w.fireHoldMult, c.drawn, 0.02f);
  StepSeconds(w.releaseTime + 0.1);
  ASSERT_TRUE(w.projectile);
  const auto* grenade = w.projectile->GetComponent<engine::GrenadeProjectile>();
  ASSERT_NE(grenade, nullptr);
  EXPECT_NEAR(grenade->fuseTimeAmt, c.fuse, 0.05f);
  EXPECT_EQ(w.ammo, 2);
  EXPECT_EQ(w.fireHoldMult, 0.f);
}

// Both fuses fit 2 * (1 - drawn) + 0.2: half drawn gives 1.2 s, fully drawn 0.2 s. Holding for 4 s
// shows that the draw stops at 1.
INSTANTIATE_TEST_SUITE_P(Draws, Throws,
                         ::testing::Values(ThrowCase{"HalfDrawn", 1.5, 0.5f, 2 * 0.5f + 0.2f},
                                           ThrowCase{"FullyDrawn", 4, 1, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The grenade button: the grenade comes out, pulls and leaves by itself, one is counted off, and
// the gun it came from is back in hand.
TEST_F(Weapons, TheGrenadeButtonThrowsOneAndTheGunComesBack) {
  game.SetGrenadesOnce(3);
  Holding(kRifle);
  // Called directly, and the grenade must be the current weapon at once, before any frame runs.
  inventory().ThrowGrenadeManually();
  EXPECT_EQ(inventory().currentWeapon, kGrenade);
  StepSeconds(inventory().offhandThrowTime + 0.2);
  // The projectile is kept on the grenade's own weapon, not on the gun that was in hand.
  const WeaponBehavior& grenade = *inventory().WeaponAt(kGrenade);
  ASSERT_TRUE(grenade.projectile) << "the grenade left the hand";
  EXPECT_NE(grenade.projectile->GetComponent<engine::GrenadeProjectile>(), nullptr);
  EXPECT_EQ(game.GetGrenades(), 2);
  EXPECT_FALSE(inventory().offhandThrowActive);
  // The throw is over before the gun is back, so the return gets a second of its own.
  StepSeconds(1);
  EXPECT_EQ(inventory().currentWeapon, kRifle);
}

TEST_F(Weapons, AnEmptyGrenadeIsPutAwayAndTheNextGunComesOutAgain) {
  game.SetGrenadesOnce(0);
  Holding(kGrenade);
  EXPECT_TRUE(movement().hideWeapon);
  WeaponBehavior& rifle = Draw(kRifle);
  EXPECT_FALSE(movement().hideWeapon);
  // Firing shows that the gun works again and is not merely visible.
  HoldFire(0.3);
  EXPECT_LT(rifle.bulletsLeft, rifle.bulletsPerClip);
}

TEST_F(Weapons, TheLauncherSendsARoundThatBurstsOnWhatItHits) {
  WeaponBehavior& w = Holding(kLauncher);
  // The check treats an index of 0 as no pool for the round, unlike the shell's index, where 0 is
  // good.
  ASSERT_NE(w.projectilePoolIndex, 0);
  auto* crate = Ahead(8, 1, glm::vec3(2))->AddComponent<engine::BreakableProp>();
  crate->hitPoints = 1000;
  Tap(names::kFire);
  ASSERT_TRUE(w.projectile);
  // Covers both the flight of about 7 m to the crate's near face and the burst.
  StepSeconds(1);
  EXPECT_LT(crate->hitPoints, 1000.f) << "caught in the burst";
  EXPECT_FALSE(w.projectile->activeSelf()) << "back in the pool";
}

TEST_F(Weapons, AnOffhandStrikeHitsCloseAfterItsSwing) {
  WeaponBehavior& w = Holding(kPistol);
  // The box is half a metre deep, so its near face is 0.75 m from the eye, within a strike's
  // reach.
  auto* crate = Ahead(1, 1, glm::vec3(0.5f))->AddComponent<engine::BreakableProp>();
  crate->hitPoints = 1000;
  const int before = w.bulletsLeft;
  player->InputComponent->meleePress = true; // no control raises it yet
  Step();
  // Lowered after one frame, so the button held on cannot start a second strike during the wait.
  player->InputComponent->meleePress = false;
  EXPECT_TRUE(w.meleeActive);
  EXPECT_FLOAT_EQ(crate->hitPoints, 1000) << "not before the swing ends";
  StepSeconds(w.offhandMeleeDelay + 0.05);
  EXPECT_FLOAT_EQ(crate->hitPoints, 1000 - w.offhandMeleeDamage);
  EXPECT_EQ(w.bulletsLeft, before) << "a strike spends nothing";
}

TEST_F(Weapons, TheDummyFloatsItsDamageYellowForAHeadShot) {
  WeaponBehavior& w = Holding(kPistol);
  w.shotSpread = 0;
  auto* dummy = engine.FindObjectOfType<tg::TrainingDummy>();
  ASSERT_NE(dummy, nullptr);
  const engine::CombatTextOverlay& numbers = *engine::CombatTextOverlay::Find(engine);
  struct Aim {
    const char* part;
    glm::vec4 colour;
    float damage;
  };
  // The torso comes first because its damage leaves the dummy standing. The head shot does a
  // hundred times as much and makes the one kill expected at the end.
  for (const Aim& a : {Aim{"torso", engine::CombatTextOverlay::kBodyColor, w.damage},
                       Aim{"head", engine::CombatTextOverlay::kHeadShotColor, w.damage * 100}}) {
    Face(dummy->transform().Find(a.part)->position(), 4);
    Tap(names::kFire);
    // Short enough for the number to be still on screen when it is looked for.
    StepSeconds(0.05);
    const engine::Text* shown = nullptr;
    // The number is found by its text, since the test does not know which slot it takes. The cast
    // drops any fraction of the damage.
    for (int i = 0; i < engine::CombatTextOverlay::kDefaultSlots; ++i)
      if (numbers.textAt(i)->enabled() && numbers.textAt(i)->text == fmt::format("{}", static_cast<int>(a.damage)))
        shown = numbers.textAt(i);
    ASSERT_NE(shown, nullptr) << a.part;
    // Compared without alpha, so the text's transparency at this moment does not matter.
    EXPECT_EQ(glm::vec3(shown->color), glm::vec3(a.colour)) << a.part;
    StepSeconds(1);
  }
  EXPECT_EQ(dummy->kills, 1) << "the head shot took it down";
}

TEST_F(Weapons, TheGroundsSignFallsAndItsMineBlowsWhenShot) {
  WeaponBehavior& w = Holding(kPistol);
  w.shotSpread = 0;
  auto* sign = engine.FindObjectOfType<engine::FallingProp>();
  auto* mine = engine.FindObjectOfType<engine::LandMine>();
  ASSERT_TRUE(sign && mine);
  // The list's type is spelled out because the two pointers have different types and a plain
  // braced list could not deduce a common one.
  for (engine::Component* target : std::initializer_list<engine::Component*>{sign, mine}) {
    Face(target->transform().position(), 6);
    const int before = w.bulletsLeft;
    Tap(names::kFire);
    // Shows that the shot really left the gun; a refused tap would otherwise look like a miss.
    ASSERT_EQ(w.bulletsLeft, before - 1);
    // The next tap is refused until the fire interval has passed.
    StepSeconds(w.fireRate);
  }
  EXPECT_TRUE(sign->fallen());
  // The mine may be gone after its blast, so it is looked up again first and the old pointer is
  // used just when a mine is still found.
  EXPECT_TRUE(!engine.FindObjectOfType<engine::LandMine>() || mine->detonated());
}

TEST_F(Weapons, AimingTheSniperLooksThroughItsScope) {
  WeaponBehavior& sniper = Holding(kSniper);
  ASSERT_TRUE(sniper.scopeOverlay);
  player->zoomed = true;
  Step();
  EXPECT_TRUE(sniper.scopeOverlay->activeSelf());
  EXPECT_FALSE(sniper.weaponMesh->activeSelf()) << "the model is put away behind the scope";
  player->zoomed = false;
  Step();
  EXPECT_FALSE(sniper.scopeOverlay->activeSelf());
  EXPECT_TRUE(sniper.weaponMesh->activeSelf());
  EXPECT_FALSE(inventory().WeaponAt(kRifle)->scopeOverlay) << "iron sights have none";
}

TEST_F(Weapons, TheBodySeenInThirdPersonTakesTheWeaponsTriggers) {
  WeaponBehavior& shotgun = Holding(kShotgun);
  const engine::ThirdPersonBody* body = shotgun.PlayerCharacterComponent.Get();
  ASSERT_NE(body, nullptr);
  Tap(names::kFire);
  EXPECT_TRUE(body->PlayerModelAnim->IsTriggerSet("Fire"));
  EXPECT_TRUE(body->tpShotgunAnim->IsTriggerSet("Pump"));
  // Cleared by hand so that the check after the reload proves the trigger was set a second time.
  body->tpShotgunAnim->ResetTrigger("Pump");
  // Lets the shot's interval pass before the reload is asked for.
  StepSeconds(shotgun.fireRate);
  Tap(names::kReload); // one shell short: the first shell is the last
  EXPECT_TRUE(body->PlayerModelAnim->IsTriggerSet("ReloadLast"));
  EXPECT_TRUE(body->tpShotgunAnim->IsTriggerSet("Pump"));
}

// A level restart builds the rig again: guns full from the table, the grenade weapon from the
// stored count (not the table's).
TEST_F(Weapons, ARestartRefillsTheGunsAndTheGrenadesComeFromTheStore) {
  game.SetGrenadesOnce(7);
  WeaponBehavior& rifle = Holding(kRifle);
  HoldFire(0.5);
  EXPECT_LT(rifle.bulletsLeft, rifle.bulletsPerClip);
  EXPECT_EQ(inventory().WeaponAt(kGrenade)->ammo, 7);
  // Set before the second load, which reads it. The store now differs from the 7 the first rig
  // had, so a count carried over would show.
  game.SetGrenadesOnce(2);
  // The load inside Holding replaces the rig, so `rifle` must not be used from here on and the new
  // gun gets its own reference.
  WeaponBehavior& again = Holding(kRifle);
  EXPECT_EQ(again.bulletsLeft, again.bulletsPerClip);
  EXPECT_EQ(inventory().WeaponAt(kGrenade)->ammo, 2);
}

} // namespace
