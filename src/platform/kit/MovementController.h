#pragma once
// MovementController: on the player object. Walks the player's capsule (a CapsuleMover on the same
// object) from the input's movement command in the player object's yaw frame: walk, sprint,
// crouch and prone (capsule height and eye height), jump, gravity and falling damage. The eye
// height moves the look root (the player object's child carrying the LookController). A dead
// player takes no more input; the body still falls.

#include "platform/audio/AudioClip.h"
#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CapsuleMover.h"

#include <glm/glm.hpp>

class FPSPlayer;
class InputControl;

namespace engine {

class AudioSource;
class Collider;

enum class Stance { Standing, Crouched, Prone };

class MovementController : public Component {
public:
  // Speeds, metres per second, before moveSpeedMult.
  float walkSpeed = 4, sprintSpeed = 6.5f, crouchSpeed = 2, proneSpeed = 1;
  float groundAcceleration = 40; // metres per second squared toward the wanted speed on the ground
  float airAcceleration = 6;     // and in the air
  float jumpHeight = 1;          // metres
  float gravity = 18;            // metres per second squared
  // Capsule heights and eye heights of the stances, metres above the feet.
  float capsuleRadius = 0.35f;
  float standingHeight = 1.8f, crouchHeight = 1.2f, proneHeight = 0.7f;
  float standingCamHeight = 1.6f, crouchCamHeight = 1, proneCamHeight = 0.4f;
  float eyeHeightSpeed = 4;                       // metres per second the eye moves between stances
  bool crouchToggles = true, proneToggles = true; // a press switches the stance (else hold it)
  // Falling damage: a fall longer than fallDamageHeight hurts fallDamagePerMetre for every metre beyond.
  float fallDamageHeight = 4, fallDamagePerMetre = 10;
  // Footsteps: one every stride on the ground, from `footstepSource`.
  Ref<AudioSource> footstepSource;
  AudioClipPtr footstepClip;
  float strideLength = 1.2f, sprintStrideLength = 1.7f;
  float leanDistance = 0.4f; // metres the lean point moves at full lean

  // Falling damage, in hit points (the rig hands it to the player's damage intake).
  Hooks<float> onFallDamage;

  // Movement state the player and the weapons read.
  float inputX = 0, inputY = 0;                 // the movement command taken this frame
  float moveSpeedMult = 1;                      // speed factor (bullet time raises it)
  bool cancelSprint = false;                    // sprint ends until the sprint command is let go
  bool hideWeapon = false;                      // the weapon is put away
  bool holdingBreath = false, drowning = false; // under water
  bool lowerGunForClimb = false, lowerGunForSwim = false, holdingObject = false;
  bool sprintActive = false;
  bool sprintReload = false; // a reload may run while sprinting
  bool prone = false, crouched = false, proneMove = false;
  bool grounded = false, jumping = false;
  float fallingDistance = 0; // metres fallen since the highest point of the current fall
  bool forwardSprintOnly = true;
  bool moving = false;
  float midPos = 1.6f;       // the eye height now
  bool proneRisen = false;   // rising from prone, the eye still below the new stance's height
  float playerHeightMod = 0; // extra height over the standard body
  Ref<CapsuleMover> capsule;
  // Lean: the point enemies aim at and, while leaning, a collider that blocks their sight.
  Ref<SceneObject> leanObj;
  Ref<Collider> leanCol;
  float leanAmt = 0;      // -1 left .. 1 right
  double dropTime = -1e9; // when a carried object was last dropped (none yet)
  bool playerParented = false;

  Stance stance() const { return stance_; }
  // The body's velocity over the last move, metres per second.
  glm::vec3 velocity() const { return capsule ? capsule->velocity() : glm::vec3(0); }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

private:
  bool Alive() const;
  void TakeInput();
  void UpdateStance();
  bool TrySetStance(Stance wanted);
  bool RoomToStand(float height) const;
  void ApplyCapsule();
  void UpdateSprint();
  void Walk(float dt);
  void TrackFall();
  void MoveEye(float dt);
  void UpdateLean();
  void StepSounds(float dt);
  float WantedSpeed() const;
  float HeightOf(Stance s) const;
  float EyeHeightOf(Stance s) const;

  Ref<FPSPlayer> player_;
  Ref<InputControl> input_;
  Ref<SceneObject> lookRoot_;
  Stance stance_ = Stance::Standing;
  glm::vec3 planarVelocity_{0};
  bool crouchHeld_ = false, proneHeld_ = false; // last frame's stance commands (for press edges)
  bool wasGrounded_ = true;
  float fallTop_ = 0;    // highest point of the current fall
  float strideLeft_ = 0; // metres to the next footstep
};

} // namespace engine
