// The input mapping's companions on the shipped player rig: the stored auto-shot switch and the
// reticle that turns red over an enemy's body; and the climb trigger a step enables.
#include "support/PlayerGround.h"

#include "loadout/AutoFireCompanions.h"
#include "loadout/LevelTriggers.h"
#include "platform/physics/BoxCollider.h"
#include "state/PrefKeys.h"

namespace {

using testing_support::PlayerGround;

TEST_F(PlayerGround, TheAutoShotSwitchIsStoredAndShowsItsOffSprite) {
  Load();
  engine::SceneObject* o = Make("AutoShot");
  o->SetActive(false); // built whole before it is created
  auto* button = o->AddComponent<BtnAutoFire>();
  auto* image = o->AddComponent<engine::Image>();
  button->btnAutoFireImage = image;
  // Two separate sprites, so the pointer comparisons below can tell which one is shown.
  button->autoFireSprites = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>()};
  o->SetActive(true);
  Step();
  EXPECT_EQ(image->sprite, button->autoFireSprites[0]) << "off while absent";
  // Cleared so that the click to on can be seen to leave the image alone; the off sprite would
  // otherwise still be there from the start.
  image->sprite = nullptr;
  button->OnAutoFireClick();
  EXPECT_EQ(prefs.ReadInt(PrefKeys::kAutoShot), 1);
  EXPECT_EQ(image->sprite, nullptr) << "nothing is shown for on";
  button->OnAutoFireClick();
  EXPECT_EQ(prefs.ReadInt(PrefKeys::kAutoShot), 0);
  EXPECT_EQ(image->sprite, button->autoFireSprites[0]);
}

TEST_F(PlayerGround, TheAnimatedReticleTurnsRedOverAnEnemy) {
  FPSPlayer& p = Load();
  engine::SceneObject* reticle = Make("Reticle");
  reticle->AddComponent<engine::Image>();
  auto* cross = reticle->AddComponent<CrosshairCOntroller>();
  // The reticle judges what lies ahead of this camera, so the body below is placed along the
  // camera's forward direction.
  cross->Cam = &camera();
  cross->controller = p.InputComponent;
  for (int i = 0; i < 2; ++i) {
    cross->crosshairobj.emplace_back(reticle->CreateChild("Piece"));
    cross->crosshairobj.back()->AddComponent<engine::Image>();
    cross->shootcrosshairobj.emplace_back(reticle->CreateChild("OnTarget"));
    cross->shootcrosshairobj.back()->AddComponent<engine::Image>();
  }
  EXPECT_EQ(CrosshairCOntroller::instance.Get(), cross);
  engine::SceneObject* body = Make("Chest");
  // Six units straight ahead of the camera; the box of size 1 around that point lies across the
  // centre of the view.
  body->transform.SetPosition(camera().transform().position() + camera().transform().forward() * 6.f);
  body->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
  body->SetTag("Flesh");
  Step(2);
  EXPECT_TRUE(cross->shoot);
  // Three changes go together on target: the pieces turn red, the normal piece is hidden and its
  // on-target counterpart is shown.
  EXPECT_EQ(cross->crosshairobj[1]->GetComponent<engine::Image>()->color, glm::vec4(1, 0, 0, 1));
  EXPECT_FALSE(cross->crosshairobj[0]->activeSelf());
  EXPECT_TRUE(cross->shootcrosshairobj[0]->activeSelf());
  // Only the tag changes while the body stays where it is, so the tag alone decides what counts as
  // an enemy.
  body->SetTag("Untagged"); // a crate now
  Step(2);
  EXPECT_FALSE(cross->shoot);
  EXPECT_EQ(cross->crosshairobj[1]->GetComponent<engine::Image>()->color, cross->newCol);
  EXPECT_FALSE(cross->shootcrosshairobj[0]->activeSelf());
}

TEST_F(PlayerGround, AnythingEnteringTheLedgeEnablesItsClimbTrigger) {
  Load();
  engine::SceneObject* climb = Make("Climb");
  auto* target = climb->AddComponent<engine::BoxCollider>();
  target->SetTrigger(true);
  // Starts disabled, so finding it enabled at the end can only be the ledge's doing.
  target->SetEnabled(false);
  engine::SceneObject* ledge = Make("Ledge");
  // Centred 1.5 ahead of the start, the zone of size 2 begins 0.5 ahead, and it reaches from the
  // start's height to 2 above it.
  ledge->transform.SetPosition(content::testground::kStart + glm::vec3(0, 1, 1.5f));
  auto* zone = ledge->AddComponent<engine::BoxCollider>();
  zone->SetSize({2, 2, 2});
  zone->SetTrigger(true);
  ledge->AddComponent<EdgeClimbTriggerActivate>()->triggerToActivate = target;
  // The player is walked in with the stick, so the trigger fires from real movement and not from a
  // call made by the test.
  Stick(engine::input::kMoveY, 1);
  StepSeconds(0.8);
  EXPECT_TRUE(target->enabled());
}

} // namespace
