#pragma once
// The input mapping's small companions:
// - BtnAutoFire: a stored auto-shot switch ("AutoShot", off while absent) on a button; it shows
//   its first sprite while the switch is off (the sprite for on is left to the scene).
// - CrosshairCOntroller: an animated reticle that turns red over an enemy's body: a ray through
//   the middle of the view, the "Walk" bool while the player moves, the on-target pieces shown.
// - TouchController: an empty hook for a touch layer of its own; it does nothing.
// The gameplay scene uses none of them (the auto-fire button is the input mapping's own, and the
// player's reticle turns red by itself).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

#include <glm/glm.hpp>

#include <vector>

class InputControl;
namespace engine {
class Animator;
class Camera;
} // namespace engine

class BtnAutoFire : public engine::Component {
public:
  engine::Ref<engine::Image> btnAutoFireImage;
  std::vector<engine::SpritePtr> autoFireSprites;

  void OnAutoFireClick();
  void SetFireState();
  void ToSetState() {}

  void OnCreate() override;
};

class CrosshairCOntroller : public engine::Component {
public:
  static engine::Ref<CrosshairCOntroller> instance; // the last one created
  engine::Ref<engine::Camera> Cam;
  engine::Ref<InputControl> controller;
  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<engine::SceneObject>> crosshairobj, shootcrosshairobj;
  bool shoot = false;                                 // the middle of the view is on an enemy
  glm::vec4 newCol{0x55 / 255.f, 0xD6 / 255.f, 0, 1}; // "#55D600", the reticle off target

  void shootcrosshair();
  void Cross(bool value);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

private:
  void ShowPieces(bool shown);
};

class TouchController : public engine::Component {
public:
  float value = 0;
  void TouchUpdate(float) {}
};
