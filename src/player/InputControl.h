#pragma once
// InputControl: on the player object. Once a frame it reads the touch-control rig by name and turns
// it into the command fields the player, the weapons and the kit's movement, look and inventory
// read. While the player is dead or restarting only `fireHold` is cleared; every other command
// keeps its last value, so readers check the player's hit points themselves.
//
// Auto fire: a ray along the held weapon's line of sight finds what it rests on; on an enemy the
// reticle turns red (`enemyDetected`) and, with auto fire on, the weapon fires as if the trigger
// were held. The setting is stored ("AutoFire") and shown on the auto-fire button. Nothing fires
// while the game is stopped (paused or over). The back key goes to `onBackKey` whatever the
// player's state.

#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

#include <glm/glm.hpp>

#include <array>

class FPSPlayer;

namespace engine {
class TouchInputRig;
}

class InputControl : public engine::Component {
public:
  engine::Ref<FPSPlayer> FPSPlayerComponent;

  // Auto fire.
  bool autoFire = false;
  uint32_t bulletMask = (1u << 0) | (1u << 1) | (1u << 10) | (1u << 13); // props, the world, enemies
  float rayLength = 1000;
  engine::Ref<engine::Image> autoFireButton;
  std::array<engine::SpritePtr, 2> autoFireOnOff; // 0 shown while on, 1 while off
  engine::RaycastHit hit;                         // the last auto-fire ray hit

  engine::Hooks<> onBackKey; // the device back key (Escape, a gamepad's Start) went down

  // Commands, rewritten every frame while the player is alive.
  bool fireHold = false, firePress = false, reloadPress = false, fireModePress = false;
  bool jumpHold = false, jumpPress = false, crouchHold = false, proneHold = false, sprintHold = false;
  bool zoomHold = false, zoomPress = false;
  bool useHold = false, usePress = false, usePressUp = false;
  bool toggleCameraHold = false, toggleCameraDown = false;
  bool grenadeHold = false, dropPress = false, selectNextPress = false, selectGrenPress = false;
  bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
  bool enemyDetected = false; // the weapon's line of sight rests on an enemy (the auto-fire ray sets it)
  // Commands the kit knows that no control raises.
  bool meleePress = false, flashlightPress = false, holsterPress = false, bulletTimePress = false;

  // Movement and look.
  float moveXButton = 0, moveYButton = 0; // -1, 0 or 1 from the direction buttons
  float deadzone = 0.2f;                  // of both sticks, on the raw deflection
  glm::vec2 moveInput{0}, lookInput{0};
  float moveX = 0, moveY = 0; // -1..1: the movement command
  float lookX = 0, lookY = 0; // the look command, unscaled (the look controller applies sensitivity)

  // The auto-fire button: flips the setting, stores it and shows it.
  void AutoFireOnOff();
  // input x |input| x smoothed frame time x 60.
  float AccelerateInput(float input) const;
  // Reads the fire controls into fireHold and firePress.
  void FireHold_Press();
  void UpdateUi(bool autofireTrue);

  void OnFirstFrame() override;
  void OnFrame() override;

private:
  bool Alive() const;
  void ReadFire();
  bool RestsOnEnemy();
  void ReadMovement(const engine::TouchInputRig& rig);
  void ReadLook(const engine::TouchInputRig& rig);
  void ReadButtons(const engine::TouchInputRig& rig);
  glm::vec2 DeadZoned(glm::vec2 stick) const;

  const engine::TouchInputRig* rig_ = nullptr; // this frame's
};
