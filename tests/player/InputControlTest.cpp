// The input mapping's movement and button commands from the rig's names, their effect on the
// player and the held weapon, auto fire over an enemy's body, the back key and the dead threshold.
#include "support/PlayerGround.h"

#include "platform/input/InputNames.h"
#include "platform/physics/BoxCollider.h"

#include <vector>

namespace {

using testing_support::PlayerGround;
namespace names = engine::input;

// The stick values are raw, and the move values are what the player should receive after the dead
// zone, the sum with the buttons and the clamp.
struct StickCase {
  const char* name;
  std::vector<std::string_view> buttons;
  float stickX, stickY;
  float moveX, moveY;
};

class Commands : public PlayerGround, public ::testing::WithParamInterface<StickCase> {};

TEST_P(Commands, AddTheDirectionButtonsToTheDeadZonedStick) {
  const StickCase& c = GetParam();
  FPSPlayer& p = Load();
  for (auto b : c.buttons) Hold(b);
  Stick(names::kMoveX, c.stickX);
  Stick(names::kMoveY, c.stickY);
  StepSeconds(0.3); // the stick axes ease to their value
  EXPECT_NEAR(p.InputComponent->moveX, c.moveX, 1e-4f);
  EXPECT_NEAR(p.InputComponent->moveY, c.moveY, 1e-4f);
}

// A dead zone of 0.2 is cut off and the rest stretched to the full range: 0.6 gives (0.6 - 0.2) /
// 0.8 = 0.5, while 0.2 itself gives 0. The buttons then add a whole 1 either way, so left against
// a full right stick is -1 + 1 = 0, and forward with a full stick is 2, clamped to 1.
INSTANTIATE_TEST_SUITE_P(Sticks, Commands,
                         ::testing::Values(StickCase{"LeftAndRightCancel", {names::kLeft, names::kRight}, 0, 0, 0, 0},
                                           StickCase{"LeftAgainstAFullStickRight", {names::kLeft}, 1, 0, 0, 0},
                                           StickCase{"ForwardButton", {names::kForward}, 0, 0, 0, 1},
                                           StickCase{"InsideTheDeadZone", {}, 0, 0.2f, 0, 0},
                                           StickCase{"PastItRescaled", {}, 0, 0.6f, 0, 0.5f},
                                           StickCase{"ClampedToOne", {names::kForward}, 0, 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerGround, TheLookStickIsDeadZonedThenSquaredThenScaledByTheFrame) {
  FPSPlayer& p = Load();
  // Traced for 0.6: the dead zone leaves 0.5, and squaring makes it 0.25. Small movements are thus
  // finer, while full deflection stays 1.
  for (auto [stick, perFrame] : {std::pair{0.2f, 0.f}, std::pair{0.6f, 0.25f}, std::pair{1.f, 1.f}}) {
    SCOPED_TRACE(stick);
    Stick(names::kLookX, stick);
    StepSeconds(0.3);
    EXPECT_NEAR(p.InputComponent->lookX, perFrame, 1e-3f);
  }
  p.allowBulletTime = false; // so the player leaves the time scale as set
  engine.time().timeScale = 0.5f;
  // The stick is still at 1 from the last round of the loop, so the time scale is all that changes
  // the reading.
  StepSeconds(1);
  EXPECT_NEAR(p.InputComponent->lookX, 0.5f, 0.01f) << "at half speed, half the turn a frame";
}

TEST_F(PlayerGround, ControlsAnswerUntilTheHitPointsFallBelowOne) {
  FPSPlayer& p = Load();
  InputControl& in = *p.InputComponent;
  p.hitPoints = 1;
  Hold(names::kFire);
  // Set through the script source of the axis, since the trigger is an analogue control and not a
  // named button.
  input.rig().SetAxis(names::kLeftTrigger, engine::InputSource::Script, 0.2f);
  Hold(names::kForward);
  Step();
  EXPECT_TRUE(in.fireHold) << "one hit point left is alive";
  EXPECT_TRUE(in.zoomHold) << "a trigger past 0.1 counts";
  EXPECT_EQ(in.moveY, 1);
  p.hitPoints = 0.5f;
  // Forward is let go but fire is still held. Fire must drop although its button is down, and the
  // movement must keep its 1 although its button is up.
  Hold(names::kForward, false);
  Step();
  EXPECT_FALSE(in.fireHold);
  EXPECT_EQ(in.moveY, 1) << "the other commands keep their last value";
}

// Every button name the mapping reads, to the command it raises: held ones for as long as the name
// is held, pressed ones in the frame it goes down only.
struct NameCase {
  std::string_view name;
  bool InputControl::*command;
  bool pressedOnly;
};
// Names such as Fire appear twice, once for the held command and once for the press. The test
// below depends on finding both under the same name.
const NameCase kNames[] = {
    {names::kLeft, &InputControl::leftHold, false},
    {names::kRight, &InputControl::rightHold, false},
    {names::kForward, &InputControl::forwardHold, false},
    {names::kBack, &InputControl::backHold, false},
    {names::kFire, &InputControl::fireHold, false},
    {names::kFire, &InputControl::firePress, true},
    {names::kZoom, &InputControl::zoomHold, false},
    {names::kZoom, &InputControl::zoomPress, true},
    {names::kReload, &InputControl::reloadPress, true},
    {names::kFireMode, &InputControl::fireModePress, true},
    {names::kJump, &InputControl::jumpHold, false},
    {names::kJump, &InputControl::jumpPress, true},
    {names::kCrouch, &InputControl::crouchHold, false},
    {names::kProne, &InputControl::proneHold, false},
    {names::kSprint, &InputControl::sprintHold, false},
    {names::kUse, &InputControl::useHold, false},
    {names::kUse, &InputControl::usePress, true},
    {names::kToggleCamera, &InputControl::toggleCameraHold, false},
    {names::kToggleCamera, &InputControl::toggleCameraDown, true},
    {names::kThrowGrenade, &InputControl::grenadeHold, false},
    {names::kDropWeapon, &InputControl::dropPress, true},
    {names::kSelectNextWeapon, &InputControl::selectNextPress, true},
    {names::kSelectNextGrenade, &InputControl::selectGrenPress, true},
};

class RigNames : public PlayerGround, public ::testing::WithParamInterface<NameCase> {};

// Checks three frames: the one the name goes down, the next with it still held, and the one it is
// released. Only a held command may survive into the second.
TEST_P(RigNames, RaiseTheirCommandOnly) {
  const NameCase& c = GetParam();
  game.GameStoped = false;
  FPSPlayer& p = Load();
  InputControl& in = *p.InputComponent;
  Hold(c.name);
  Step();
  EXPECT_TRUE(in.*c.command);
  for (const NameCase& other : kNames) {
    // A name may raise its other command as well, so only entries with a different name must stay
    // quiet.
    if (other.name != c.name) {
      EXPECT_FALSE(in.*other.command) << other.name;
    }
  }
  Step();
  EXPECT_EQ(in.*c.command, !c.pressedOnly) << "the next frame, still held";
  Hold(c.name, false);
  Step();
  EXPECT_FALSE(in.*c.command);
  // The release command has no entry in the table, so it is checked here, in the single frame that
  // it lasts.
  if (c.name == names::kUse) {
    EXPECT_TRUE(in.usePressUp) << "released this frame";
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, RigNames, ::testing::ValuesIn(kNames), [](const auto& info) {
  std::string n(info.param.name);
  // GoogleTest does not accept spaces in test names. The ending added below keeps the two entries
  // of one button apart, because names must also be unique.
  std::erase(n, ' ');
  return n + (info.param.pressedOnly ? "Pressed" : "Held");
});

// What the commands do to the player and the weapon in hand.
TEST_F(PlayerGround, TheCommandsReachThePlayerAndTheWeapon) {
  game.GameStoped = false;
  FPSPlayer& p = Load();
  StepSeconds(2.2); // past the level's first seconds, when weapons may draw and reload
  WeaponBehavior& pistol = *p.WeaponBehaviorComponent;
  // Makes room in the magazine, as a full one would give the reload nothing to do.
  pistol.bulletsLeft = 2;
  Tap(names::kReload);
  EXPECT_TRUE(pistol.reloading()) << "Reload";
  Hold(names::kCrouch);
  StepSeconds(0.5);
  Hold(names::kCrouch, false);
  // Still crouched after the release, so the control switches the stance and does not need to be
  // held. The next tap stands the player up again, ready for the jump.
  StepSeconds(0.5);
  EXPECT_TRUE(movement().crouched) << "Crouch";
  Tap(names::kCrouch);
  StepSeconds(0.5);
  // Read only after standing up, so the rise measured below comes from the jump alone.
  const float ground = position().y;
  Tap(names::kJump);
  StepSeconds(0.2);
  EXPECT_GT(position().y, ground + 0.2f) << "Jump";
  // Lets the player land before the weapon change and the walk are tried.
  StepSeconds(1);
  const int held = inventory().currentWeapon;
  Tap(names::kSelectNextWeapon);
  EXPECT_NE(inventory().currentWeapon, held) << "Select Next Weapon";
  const glm::vec3 from = position();
  Stick(names::kMoveY, 1);
  StepSeconds(0.5);
  EXPECT_GT(position().z, from.z + 0.5f) << "Joystick Move Y";
}

// A body part of an enemy, or a plain crate, straight ahead of the player's start.
engine::SceneObject& Target(engine::Engine& engine, bool enemy) {
  engine::SceneObject* o = engine.CreateObject(enemy ? "Chest" : "Crate");
  o->transform.SetPosition({0, 1.6f, -25});
  o->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 1});
  if (enemy) {
    // The layer and the tag together make this an enemy's body to the aim. The crate has the same
    // shape and place but neither of them, so only the marking can make the difference.
    o->SetLayer(13);
    o->SetTag("Flesh");
  } else {
    o->SetLayer(1);
  }
  return *o;
}

struct AutoFireCase {
  const char* name;
  bool autoFire, onEnemy, stopped;
  bool detected, fires;
};

class AutoFire : public PlayerGround, public ::testing::WithParamInterface<AutoFireCase> {};

TEST_P(AutoFire, FiresByItselfOnlyOnAnEnemyWithTheSettingOn) {
  const AutoFireCase& c = GetParam();
  // Stored before the load, because the input component takes over the setting while it is set up.
  game.SetAutoFire(c.autoFire ? 1 : 0);
  game.GameStoped = false;
  FPSPlayer& p = Load();
  EXPECT_EQ(p.InputComponent->autoFire, c.autoFire) << "as stored";
  EXPECT_EQ(game.GetAutoFire(), c.autoFire ? 1 : 0) << "the set-up's two toggles leave it as it was";
  StepSeconds(2.2);
  WeaponBehavior& pistol = *p.WeaponBehaviorComponent;
  pistol.semiAuto = false; // held fire repeats
  // Stopped only after the settling time, so the weapon is ready and the stop alone can hold back
  // the fire.
  game.GameStoped = c.stopped;
  Target(engine, c.onEnemy);
  // The target appears only now, so nothing can have been fired automatically before the count is
  // taken.
  const int before = pistol.bulletsLeft;
  StepSeconds(0.6); // the fire button is never touched
  EXPECT_EQ(p.InputComponent->enemyDetected, c.detected);
  // At least two rounds must be gone, which shows repeated fire and not one stray shot.
  EXPECT_EQ(before - pistol.bulletsLeft >= 2, c.fires) << before << " then " << pistol.bulletsLeft;
  game.GameStoped = false;
}

// Detection and firing are separate: with the setting off or the game stopped the enemy is still
// detected, but no round leaves. Over a crate neither happens.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoFire,
    ::testing::Values(AutoFireCase{"OnAndOnAnEnemy", true, true, false, true, true},
                      AutoFireCase{"OnOverACrate", true, false, false, false, false},
                      AutoFireCase{"OffOnAnEnemyStillTurnsTheReticleRed", false, true, false, true, false},
                      AutoFireCase{"OffOverACrate", false, false, false, false, false},
                      AutoFireCase{"OnAnEnemyWhileTheGameIsStopped", true, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerGround, TheAutoFireButtonFlipsTheStoredSettingAndItsSprite) {
  game.SetAutoFire(1);
  FPSPlayer& p = Load();
  InputControl& in = *p.InputComponent;
  auto* image = Make("AutoFireButton")->AddComponent<engine::Image>();
  in.autoFireButton = image;
  // Entry 0 is the sprite for on and entry 1 the one for off. A null off sprite is easy to tell
  // from the real one.
  in.autoFireOnOff = {std::make_shared<engine::Sprite>(), nullptr};
  // Goes from on to off. The component's flag, the stored setting and the game's own flag must all
  // change together, and the second call brings the setting back.
  in.AutoFireOnOff();
  EXPECT_FALSE(in.autoFire);
  EXPECT_EQ(game.GetAutoFire(), 0);
  EXPECT_FALSE(game.autoFire);
  EXPECT_EQ(image->sprite, nullptr) << "the off sprite";
  in.AutoFireOnOff();
  EXPECT_EQ(game.GetAutoFire(), 1);
  EXPECT_EQ(image->sprite, in.autoFireOnOff[0]);
}

TEST_F(PlayerGround, TheBackKeyAnswersEvenWhenThePlayerIsDown) {
  FPSPlayer& p = Load();
  int backs = 0;
  p.InputComponent->onBackKey.Add([&] { ++backs; });
  Tap(names::kBackKey);
  // At 0 the other controls no longer answer, but the back key must still raise its event, which
  // makes two in all.
  p.hitPoints = 0;
  Tap(names::kBackKey);
  EXPECT_EQ(backs, 2);
}

} // namespace
