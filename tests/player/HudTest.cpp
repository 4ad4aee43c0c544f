// The zoom state by zoom mode, the reticle (visibility, size and colour, the hit marker), the kill
// banners, the rain toggle and the medikit.
#include "support/PlayerGround.h"

#include "platform/input/InputNames.h"
#include "platform/ui/Button.h"

namespace {

using testing_support::PlayerGround;
namespace names = engine::input;

struct ZoomCase {
  const char* name;
  int mode;    // 0 hold, 1 toggle, 2 both
  float held;  // seconds the zoom control is held
  bool zoomed; // after it is let go
};

class Zoom : public PlayerGround, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(Zoom, FollowsTheZoomModeOnPressAndRelease) {
  FPSPlayer& p = Load();
  p.IronsightsComponent->zoomMode = GetParam().mode;
  Hold(names::kZoom);
  StepSeconds(GetParam().held);
  EXPECT_TRUE(p.zoomed) << "a press always aims";
  Hold(names::kZoom, false);
  // Time for the release to be handled before the aim is read again.
  StepSeconds(0.1);
  EXPECT_EQ(p.zoomed, GetParam().zoomed);
  // Where the release already ended the aim, another press would start a new one, so the last
  // check does not apply.
  if (!p.zoomed) return;
  Tap(names::kZoom);
  EXPECT_FALSE(p.zoomed) << "another press ends the aim";
}

// In mode 2 the length of the hold decides: 0.2 s counts as a tap and keeps the aim, 0.5 s counts
// as a hold and ends with the release. The same 0.2 s ends in mode 0, and even a full second stays
// on in mode 1.
INSTANTIATE_TEST_SUITE_P(Modes, Zoom,
                         ::testing::Values(ZoomCase{"BothTapKeepsAiming", 2, 0.2f, true},
                                           ZoomCase{"BothHoldAimsWhileHeld", 2, 0.5f, false},
                                           ZoomCase{"HoldEndsOnRelease", 0, 0.2f, false},
                                           ZoomCase{"ToggleKeepsAimingAfterALongHold", 1, 1.f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerGround, ProneMovementAndEmptyHandsDoNotAim) {
  FPSPlayer& p = Load();
  PlaceAt(content::testground::kStart);
  // Aiming must first be on, or the later check would pass without showing that crawling ended it.
  Tap(names::kZoom);
  ASSERT_TRUE(p.zoomed);
  Tap(names::kProne);
  Hold(names::kForward);
  StepSeconds(0.3);
  EXPECT_FALSE(p.zoomed);
  Hold(names::kForward, false);
  // Gets up again, so that in the second half only the empty hands can prevent the aim.
  Tap(names::kProne);

  inventory().SelectWeapon(0);
  Hold(names::kZoom);
  StepSeconds(0.2);
  EXPECT_FALSE(p.zoomed);
}

TEST_F(PlayerGround, TheReticleHidesInTheSightsAndReturnsAMomentAfter) {
  FPSPlayer& p = Load();
  ASSERT_TRUE(p.crosshairUiImage->enabled());
  Hold(names::kZoom);
  Step();
  EXPECT_FALSE(p.crosshairUiImage->enabled()) << "the pistol shows no reticle in its sights";
  // Held long enough for the release to end the aim instead of keeping it on.
  StepSeconds(0.6);
  Hold(names::kZoom, false);
  // The reticle is still away 0.15 s after the release and back by 0.25 s, so the delay must lie
  // between the two.
  StepSeconds(0.15);
  EXPECT_FALSE(p.crosshairUiImage->enabled());
  StepSeconds(0.1);
  EXPECT_TRUE(p.crosshairUiImage->enabled());

  // In the last-shell phase of a shell-by-shell reload it stays away until the phase is over.
  WeaponBehavior& w = *p.WeaponBehaviorComponent;
  // The first tap aims and the second ends it, which starts the delay of the reticle's return
  // afresh.
  Tap(names::kZoom);
  Tap(names::kZoom);
  // One round a step marks a shell-by-shell weapon, and setting the start time to now puts it at
  // the beginning of its last-shell phase.
  w.bulletsToReload = 1;
  w.reloadLastStartTime = static_cast<float>(engine.time().time);
  // Twice the time the reticle needed above, so only the reload phase can still be hiding it.
  StepSeconds(0.5);
  EXPECT_FALSE(p.crosshairUiImage->enabled());
  StepSeconds(w.reloadLastTime);
  EXPECT_TRUE(p.crosshairUiImage->enabled());
}

struct LookCase {
  const char* name;
  bool shooting, enemyDetected;
  // Points to the player's field and not to a number, so the cases follow the sizes the rig is set
  // up with.
  glm::vec3 FPSPlayer::*size;
  glm::vec4 colour;
};

class ReticleLook : public PlayerGround, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ReticleLook, GrowsWhenFiringAndTurnsRedOverAnEnemy) {
  FPSPlayer& p = Load();
  p.WeaponBehaviorComponent->shooting = GetParam().shooting;
  p.InputComponent->enemyDetected = GetParam().enemyDetected;
  // Both components must be switched off after the values are set. Left running, they would write
  // their own readings over them in the next frame.
  p.InputComponent->SetEnabled(false);          // hold the input's reading as set
  p.WeaponBehaviorComponent->SetEnabled(false); // and the weapon's fire state
  // Gives the reticle's scale time to ease to its target.
  StepSeconds(1);
  const glm::vec3 target = p.*(GetParam().size);
  EXPECT_NEAR(glm::distance(p.crosshairUiImage->transform().localScale(), target), 0, 1e-3f);
  EXPECT_EQ(p.crosshairUiImage->color, GetParam().colour);
}

// The firing case is also over an enemy: the firing size wins over the enemy size, while the
// colour stays red.
INSTANTIATE_TEST_SUITE_P(States, ReticleLook,
                         ::testing::Values(LookCase{"AtRest", false, false, &FPSPlayer::UnDetectedCHSize, {1, 1, 1, 1}},
                                           LookCase{
                                               "OverAnEnemy", false, true, &FPSPlayer::detectedCHSize, {1, 0, 0, 1}},
                                           LookCase{"Firing", true, true, &FPSPlayer::fireCHSize, {1, 0, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerGround, AConfirmedHitShowsTheMarkerWithItsClick) {
  FPSPlayer& p = LoadListening();
  p.hitMarker = Tone(0.05f);
  p.UpdateHitTime();
  Step();
  EXPECT_TRUE(p.hitmarkerUiImage->enabled());
  StepSeconds(0.35);
  EXPECT_FALSE(p.hitmarkerUiImage->enabled());
  p.WeaponBehaviorComponent->meleeSwingDelay = 0.3f; // a melee weapon confirms its hits otherwise
  p.UpdateHitTime();
  Step();
  EXPECT_FALSE(p.hitmarkerUiImage->enabled());
  StepSeconds(0.5);
  // Both calls are covered by the one recording, so a single sound means that the melee hit gave
  // no click either.
  EXPECT_EQ(Sounds(Heard()), 1);
}

TEST_F(PlayerGround, SelectedWeaponsBringTheirReticle) {
  FPSPlayer& p = Load();
  const auto scope = std::make_shared<engine::Sprite>();
  p.UpdateCrossHair(scope);
  EXPECT_EQ(p.crosshairUiImage->sprite, scope);
  // Without a sprite of its own a weapon gets the default reticle, not an empty one.
  p.UpdateCrossHair(nullptr);
  EXPECT_EQ(p.crosshairUiImage->sprite, p.aimingReticle);
}

TEST_F(PlayerGround, KillBannersShowOneMessageForThreeSeconds) {
  FPSPlayer& p = Load();
  engine::Transform& kill = p.killShotUi->transform;
  p.DisplayEnemyHitEffectUi(false);
  EXPECT_TRUE(p.killShotUi->activeSelf());
  EXPECT_FALSE(p.headShotUi->activeSelf());
  EXPECT_TRUE(kill.GetChild(0)->object().activeSelf()) << "the plate is left as it is";
  int shown = 0;
  // Counts from child 1, because child 0 is the plate behind the messages. Exactly one message may
  // be on.
  for (int i = 1; i < kill.childCount(); ++i) shown += kill.GetChild(i)->object().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  StepSeconds(2.9);
  EXPECT_TRUE(p.killShotUi->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(p.killShotUi->activeSelf());

  p.DisplayEnemyHitEffectUi(true);
  EXPECT_TRUE(p.headShotUi->activeSelf());
  // Starts from a known count, so that the random bonus can be worked out from the new total. It
  // lies between 15 and 29, both included.
  game.headShot = 1;
  p.HeadShotValue();
  const int bonus = game.headShot - 1;
  EXPECT_GE(bonus, 15);
  EXPECT_LE(bonus, 29);
  EXPECT_EQ(p.headShotUi->transform.GetChild(1)->object().GetComponent<engine::Text>()->text, std::to_string(bonus));
}

TEST_F(PlayerGround, TheRainToggleNamesItsNextAction) {
  FPSPlayer& p = Load();
  EXPECT_TRUE(p.rainEffect->activeSelf()) << "rain is on until turned off";
  // The label tells what the button will do next, so it reads the opposite of the current state.
  EXPECT_EQ(p.rainonOffBtnText->text, "RAIN OFF");
  p.CallRainEffectBtn();
  EXPECT_FALSE(p.rainEffect->activeSelf());
  EXPECT_EQ(p.rainonOffBtnText->text, "RAIN ON");
  EXPECT_FALSE(game.IsRainOn());
  p.CallRainEffectBtn();
  EXPECT_TRUE(p.rainEffect->activeSelf());
  EXPECT_TRUE(game.IsRainOn());
}

TEST_F(PlayerGround, AMedikitFillsTheHealthOrShowsNoneLeft) {
  FPSPlayer& p = Load();
  engine::SceneObject* buttonObject = Make("MedikitButton");
  auto* button = buttonObject->AddComponent<engine::Button>();
  buttonObject->CreateChild("Icon");
  // The second child, after the icon. It starts hidden, so only the call can have shown it.
  engine::SceneObject* noneLeft = buttonObject->CreateChild("NoneLeft");
  noneLeft->SetActive(false);
  p.hitPoints = 40;
  p.ApplyMedikit(button);
  EXPECT_TRUE(noneLeft->activeSelf());
  EXPECT_FALSE(p.mediKitCall);

  game.SetMediKit(1);
  p.ApplyMedikit(button);
  // The medikit is spent at once, but the health is full only when the glow is over. mediKitCall
  // stays true in between.
  EXPECT_EQ(game.GetMediKit(), 0);
  EXPECT_TRUE(p.mediKitCall);
  EXPECT_TRUE(p.healthBar->transform().GetChild(0)->object().activeSelf()) << "the fill glow";
  StepSeconds(1.5);
  EXPECT_FALSE(p.mediKitCall);
  EXPECT_EQ(p.hitPoints, p.maximumHitPoints);
  EXPECT_EQ(p.healthBar->fillAmount, 1);
}

} // namespace
