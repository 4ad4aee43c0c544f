#pragma once
// WeaponBehavior: one weapon the player can hold (a child of the inventory's weapon object). So far
// it carries what the inventory, the player and the weapon mount read: its number and carrying
// flags, its model and reticle, the zoom and block values, the reticle-relevant reload and fire
// state, the pose and sway values of the held weapon, and the aim geometry it works out each frame.
// Firing, ammunition and reloading join it with the weapons.

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Sprite.h"

#include <glm/glm.hpp>

class WeaponBehavior : public engine::Component {
public:
  // Identity and carrying.
  bool haveWeapon = false;                     // the player carries it (set by the inventory)
  bool cycleSelect = true;                     // the next-weapon command may pick it
  int weaponNumber = 0;                        // its place in the inventory
  engine::Ref<engine::SceneObject> weaponMesh; // the visible model
  engine::SpritePtr weaponCrossHair;           // its reticle, handed to the player on selection
  bool unarmed = false;                        // the empty hands

  // Timing and fire state the player's reticle and block test read.
  float fireRate = 0.097f;
  float shootStartTime = -16; // time of the last shot
  bool shooting = false;      // a shot was fired in the last 0.2 seconds
  int bulletsPerClip = 30;
  int bulletsToReload = 50;        // equal to bulletsPerClip: a whole-magazine reload
  float reloadLastStartTime = -16; // start of the last-shell phase of a shell-by-shell reload
  float reloadLastTime = 1.2f;     // its length
  float meleeSwingDelay = 0;       // 0 for firearms
  bool meleeActive = false;        // an offhand melee strike is under way

  // Zoom and block.
  bool canZoom = true;
  bool zoomIsBlock = false; // the zoom input blocks instead of aiming
  bool hitCancelsBlock = true;
  float blockDefenseAmt = 0.5f; // share of the damage a block takes away
  float blockCoverage = 0.45f;  // cosine of the widest blocked angle
  bool onlyBlockMelee = false;
  engine::AudioClipPtr blockSound;
  bool showAimingCrosshair = true;
  bool showZoomedCrosshair = false;
  float zoomFOV = 55;           // the view's field of view while aiming
  float zoomSensitivity = 0.3f; // look sensitivity factor while aiming

  // Pose of the held weapon: offsets of the mount in the camera's frame, metres.
  float unzoomXPosition = -0.02f, unzoomYPosition = 0.0127f, unzoomZPosition = 0;
  float zoomXPosition = -0.07f, zoomYPosition = 0.032f, zoomZPosition = 0;
  float crouchWalkYPosition = -0.01f, crouchYPosition = -0.005f, crouchXPosition = -0.005f;
  float walkYPosition = -0.008f;
  float sprintXPosition = 0.075f, sprintYPosition = 0.0075f, sprintZPosition = 0;
  // Bob and sway scales per stance (1 = the mount's own amount).
  glm::vec3 walkBobAngles{1}, walkBobPosition{1}, sprintBobAngles{1}, sprintBobPosition{1};
  glm::vec3 zoomBobAngles{1}, zoomBobPosition{1}, crouchBobAngles{1}, crouchBobPosition{1};
  glm::vec3 proneBobAngles{1}, proneBobPosition{1};
  float swayAmountUnzoomed = 1, swayAmountZoomed = 1, idleSwayAmt = 1, zoomIdleSwayAmt = 1;

  // Aim geometry.
  engine::Ref<engine::SceneObject> shotOrigin;  // optional: where shots leave
  engine::Ref<engine::SceneObject> muzzleFlash; // the muzzle
  float shotOriginDist = 0.5f;
  glm::vec3 origin{0}; // where shots and the reticle take the muzzle to be
  glm::vec3 weaponLookDirection{0, 0, 1};

  // Called by the inventory each time it selects this weapon.
  void InitializeWeapon();

  void OnFrame() override;

private:
  void UpdateAimGeometry();
};
