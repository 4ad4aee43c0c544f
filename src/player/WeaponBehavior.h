#pragma once
// WeaponBehavior: one weapon the player can hold (a child of the inventory's weapon object). So far
// it carries what the inventory, the player and the weapon mount read: its number and carrying
// flags, its model and reticle, the zoom and block values, the reticle-relevant reload and fire
// state, the pose and sway values of the held weapon, and the aim geometry it works out each frame.
// Each frame it also runs the trigger: the draw delay, the fire gate by fire rate and fire mode,
// the magazine and the reserve, the empty click and the reload, and shows "clip / reserve".

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/Sprite.h"

#include <glm/glm.hpp>

class FPSPlayer;
struct WeaponData;

namespace engine {
class Animator;
}

class WeaponBehavior : public engine::Component {
public:
  // Identity and carrying.
  bool haveWeapon = false;                     // the player carries it (set by the inventory)
  bool cycleSelect = true;                     // the next-weapon command may pick it
  int weaponNumber = 0;                        // its place in the inventory
  engine::Ref<engine::SceneObject> weaponMesh; // the visible model
  engine::SpritePtr weaponCrossHair;           // its reticle, handed to the player on selection
  bool unarmed = false;                        // the empty hands

  // Ammunition.
  int ammo = 150;           // rounds in reserve
  int bulletsLeft = 0;      // rounds in the magazine
  int bulletsPerClip = 30;  // magazine size
  int bulletsToReload = 50; // rounds per reload step: the whole magazine, or fewer shell by shell
  int maxAmmo = 999;
  bool doReload = true;    // false: every shot takes from the reserve directly
  int bulletsReloaded = 0; // rounds loaded so far in a shell-by-shell reload

  // Damage and reach of one shot.
  float damage = 10;
  float force = 200; // push given to rigid bodies
  float range = 100;
  int projectileCount = 1; // pellets per shot
  uint32_t bulletMask = ~0u;

  // Timing and fire state the player's reticle and block test read.
  float fireRate = 0.097f;
  float shootStartTime = -16; // time of the last shot
  bool shooting = false;      // a shot was fired in the last 0.2 seconds
  float startTime = -16;      // when the weapon was last drawn
  float readyTime = 0.6f;     // draw time before it can fire
  float reloadTime = 1.75f;
  float reloadStartTime = -16, reloadEndTime = -16;
  float reloadLastStartTime = -16; // start of the last-shell phase of a shell-by-shell reload
  float reloadLastTime = 1.2f;     // its length
  bool lastReload = false;         // inside the last-shell phase

  // Fire modes.
  bool semiAuto = false;
  bool fireModeSelectable = false;
  bool burstFire = false;
  bool burstAndAuto = false;
  int burstShots = 3;
  bool burstState = false; // a burst is running
  int burstShotsFired = 0;
  int bulletsJustFired = 0;  // shots of the current streak
  bool cantFireState = true; // the empty click may sound (once per trigger press)

  // Spread and kick.
  float shotSpread = 0.02f;
  float kickUp = 7, kickSide = 2, kickRoll = 15;
  bool useViewClimb = false;
  float viewClimbUp = 1, viewClimbSide = 1, viewClimbRight = 0.75f;
  int hitCount = 0; // flesh hits of the current shot

  // Sounds.
  engine::AudioClipPtr fireSnd, reloadSnd, reloadLastSnd, noammoSnd, readySnd;
  float fireVol = 0.9f;
  float meleeSwingDelay = 0; // 0 for firearms
  bool meleeActive = false;  // an offhand melee strike is under way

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

  // Takes a weapons-table entry's values, the magazine full.
  void TakeTableValues(const WeaponData& data);

  // Called by the inventory each time it selects this weapon.
  void InitializeWeapon();

  // Starts a reload if one may start now; answers whether it did.
  bool CheckForReload();
  bool reloading() const { return reloadDueTime_ >= 0; }

  void OnFrame() override;

private:
  void SetUp();
  void UpdateAimGeometry();
  void UpdateAmmoText();
  void RunTrigger();
  void ContinueBurst();
  void ClickIfEmpty(bool fireHeld);
  void Fire();
  void FireOneShot();
  void CastPellet();
  glm::vec3 SprayDirection();
  void HitObject(const engine::RaycastHit& hit, const glm::vec3& directionArg);
  void DamageByLayer(const engine::RaycastHit& hit);
  void WeaponKick();
  bool ReloadGatePasses(float now) const;
  bool wholeMagazine() const { return bulletsToReload >= bulletsPerClip; }
  void Reload();
  void ReloadStep();
  void CancelReload();
  void TriggerWeaponAnim(std::string_view name);
  void PlayOther(const engine::AudioClipPtr& clip);
  float now() const;

  engine::Ref<FPSPlayer> player_;
  bool setUp_ = false;
  float readyTimeAmt_ = 0;
  bool semiState_ = false, burstHold_ = false;
  float lastFireTime_ = -16, nextFireTime_ = -16;
  float reloadDueTime_ = -1; // when the running reload's next step is due; negative while idle
};
