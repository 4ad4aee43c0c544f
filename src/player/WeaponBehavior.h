#pragma once
// WeaponBehavior: one weapon the player can hold (a child of the inventory's weapon object): a
// firearm, a melee weapon, a pull-and-release weapon (a thrown grenade) or the empty hands.
//
// Each frame it runs the loop in this order: the aim geometry and the ammunition text; the reload
// that interrupts or starts itself; the gun raised or lowered for sprinting and hiding; the empty
// click; the fire-mode switch; the sprint animation; the muzzle flash and light fading; the manual
// reload; pull and release; the offhand melee strike; the trigger by fire mode and the burst that
// continues; the gun angles and the weapon light. After every other update it rolls the model.
//
// Shots of weapons faster than 0.3 s keep their cadence on the audio clock: each shot's sound is
// scheduled on the mixer at its slot, alternating between two sources so one never cuts the last.
// The shot itself (WeaponBehaviorShot.cpp) casts its pellets with spread, resolves hits, kicks the
// camera and view, and launches projectiles from the scene's pool; its flash, smoke, shells and
// tracers are in WeaponBehaviorEffects.cpp, the handling steps in WeaponBehaviorHandling.cpp.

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
class AudioSource;
class ImpactEffects;
class ObjectPool;
class Light;
class MeshRenderer;
class ParticleSystem;
class WeaponInventory;
class ThirdPersonBody;
} // namespace engine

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
  bool doReload = true; // false: every shot takes from the reserve directly
  bool nonReloadWeapon = false;
  int bulletsReloaded = 0; // rounds loaded so far in a shell-by-shell reload

  // Damage and reach of one shot.
  float damage = 10;
  float force = 200; // push given to rigid bodies
  float range = 100;
  int projectileCount = 1;     // pellets per shot
  int projectilePoolIndex = 0; // 0 for ray weapons, else the pool index of its projectile
  uint32_t bulletMask = ~0u;
  uint32_t liquidMask = ~0u; // the bullet layers without the liquid one (set up from bulletMask)
  int hitCount = 0;          // flesh hits of the current shot

  // Timing.
  float fireRate = 0.097f;
  float shootStartTime = -16; // time of the last shot
  bool shooting = false;      // a shot was fired in the last 0.2 seconds
  float startTime = -16;      // when the weapon was last drawn
  float readyTime = 0.6f;     // draw time before it can fire
  float offhandThrowReadyMod = 0.4f;
  bool isOffhandThrow = false; // the next draw follows an offhand throw (shorter)
  float recoveryTime = -16;    // when the gun was last raised from a sprint
  float recoveryTimeAmt = 0.4f;
  float reloadTime = 1.75f;
  float reloadStartTime = -16, reloadEndTime = -16;
  float reloadLastStartTime = -16; // start of the last-shell phase of a shell-by-shell reload
  float reloadLastTime = 1.2f;     // its length
  bool lastReload = false;         // inside the last-shell phase
  bool sprintReloadState = false;

  // The audio clock's cadence of fast weapons.
  double nextFireTime = 0, lastFireTime = 0;
  double schedulingTime = 0.1;          // a shot may leave this early for its slot
  double firingPauseMinimumTime = 0.05; // a longer pause restarts the cadence (= fireRate once drawn)
  double oldTime = 0;                   // the audio clock when last sampled
  bool audioDisabled = false;           // the cadence runs on game time
  bool curAutofireAsource = false;      // which of the two sources plays the next shot

  // Fire modes and trigger state.
  bool semiAuto = false;
  bool fireModeSelectable = false;
  bool fireModeState = false; // the fire-mode button was let go since the last switch
  bool semiState = false;     // the trigger has fired once since it was pressed
  bool burstFire = false;
  bool burstAndAuto = false;
  int burstShots = 3;
  bool burstState = false; // a burst is running
  int burstShotsFired = 0;
  bool burstHold = false;
  bool silentShots = false, initialSilentShots = false;
  bool fireableUnderwater = true;
  bool waterFireState = false;
  bool cantFireState = true; // the empty click may sound (once per trigger press)
  bool canShoot = true;      // the gun is raised
  int bulletsJustFired = 0;  // shots of the current streak

  // Pull and release (thrown grenades, bows).
  bool fireOnRelease = false;
  bool fireOnReleaseState = false, doReleaseFire = false, pullAnimState = false, releaseAnimState = false;
  float pullTime = 0.5f, pullTimer = -16, releaseTime = 0.5f, releaseTimer = -16;
  float maxHoldTime = 3, fireHoldTimer = 0;
  float fireHoldMult = 0; // 0..1: how far the pull is drawn
  float fuseTime = 2;

  // Projectiles.
  float projSpawnForward = 0.5f;
  engine::Ref<engine::SceneObject> projectile; // the last one launched
  float projectileForce = 0;
  bool pullProjectileForce = false;
  float minimumProjForce = 1.5f;
  float projRotUp = 0, projRotSide = 0;

  // Melee.
  float meleeSwingDelay = 0; // 0 for firearms; a melee weapon's swing before its hit
  bool swingSide = false;
  bool offhandMeleeAttack = false; // the weapon allows a quick melee strike
  float meleeAttackTime = 0.3f, offhandMeleeDelay = 0.15f, offhandMeleeRange = 1.5f;
  float offhandMeleeDamage = 100;
  bool allowDownwardMelee = true;
  bool meleeIfNoAmmo = false; // the trigger of an empty gun strikes instead
  float lastMeleeTime = -16;
  bool meleeBlendState = false;
  bool meleeActive = false; // an offhand melee strike is under way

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
  engine::Ref<engine::SceneObject> scopeOverlay; // a scoped weapon's view through its scope
  float zoomFOV = 55;                            // the view's field of view while aiming
  float zoomSensitivity = 0.3f;                  // look sensitivity factor while aiming

  // Spread, kick and recoil.
  float shotSpread = 0.02f, shotSpreadAmt = 0.02f;
  float kickUp = 7, kickSide = 2, kickRoll = 15;
  float kickUpAmt = 0, kickSideAmt = 0, kickRollAmt = 20;
  bool useWeaponKick = true;
  bool useViewClimb = false;
  float viewClimbUp = 1, viewClimbSide = 1, viewClimbRight = 0.75f;
  bool useRecoilIncrease = false;
  int shotsBeforeRecoil = 4;
  float viewKickIncrease = 1.75f, aimDirRecoilIncrease = 2;
  float randZkick = 0; // roll of the last kick, for the pose

  // Effects.
  engine::Ref<engine::SceneObject> muzzleFlash;       // the muzzle (its first renderer is the flash)
  engine::Ref<engine::MeshRenderer> FPmuzzleRenderer; // the flash itself
  engine::Ref<engine::Light> muzzleLightComponent;    // the flash's light
  engine::Ref<engine::ParticleSystem> muzzleSmokeParticles, barrelSmokeParticles;
  float muzzleFlashReduction = 6.5f; // alpha per second the flash fades
  float muzzleLightDelay = 0.1f, muzzleLightReduction = 100;
  bool useMuzzleSmoke = true, useBarrelSmoke = true;
  float muzzleSmokeAlpha = 0.25f;
  int barrelSmokeShots = 4;          // shots of a streak before the barrel smokes
  float barrelSmokeDuration = 0.35f; // counted from before its 0.45 s wait: at most 0.45 shows none
  bool barrelSmokeActive = false;
  bool useTracers = true;
  float tracerDist = 3;
  bool spawnShell = true;
  int shellRBPoolIndex = -1;
  engine::Ref<engine::SceneObject> shellEjectPosition;
  glm::vec3 shellScale{1};
  float shellForce = 0.2f, shellUp = 0.75f, shellSide = 1, shellForward = 0.1f;
  float shellRotateUp = 0.25f, shellRotateSide = 0.25f;
  int shellDuration = 5;

  // Sounds: source 0 fires, source 1 plays the rest, source 2 alternates with 0 in fast fire.
  engine::Ref<engine::AudioSource> firefx, otherfx, autoFireAsource1, autoFireAsource2;
  engine::AudioClipPtr fireSnd, meleeSnd, reloadSnd, reloadLastSnd, noammoSnd, readySnd, pullSnd;
  float fireVol = 0.9f;
  float firePitch = 1;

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
  bool PistolSprintAnim = false;
  int tpWeaponAnimType = 0; // the third-person body's pose: 6 a bow, 7 a throw
  bool tpUseShotgunAnims = false;
  engine::Ref<engine::ThirdPersonBody> PlayerCharacterComponent; // the body seen in third person
  bool hideAnimState = false, sprintState = false, sprintAnimState = false;
  // Roll of the model about its muzzle.
  float blockRoll = 30, backstabRoll = 30, rollSwayAmt = 30, strafeRoll = 0.5f;
  float weapRollAmt = 0, weapRollAmtSmoothed = 0, strafeSmoothed = 0, initialRollAngle = 0;
  glm::vec3 gunAngles{0}, gunAnglesTarget{0};

  // The weapon light.
  bool useLight = false, lightOn = false, flipLightFacing = false, useZoomSwitch = false;
  engine::Ref<engine::Light> spot;

  // Aim geometry.
  engine::Ref<engine::SceneObject> shotOrigin; // optional: where shots leave
  float shotOriginDist = 0.5f;
  glm::vec3 origin{0}; // where shots and the reticle take the muzzle to be
  glm::vec3 direction{0, 0, 1};
  glm::vec3 weaponLookDirection{0, 0, 1};

  // Takes a weapons-table entry's values, the magazine full.
  void TakeTableValues(const WeaponData& data);

  // Called by the inventory each time it selects this weapon.
  void InitializeWeapon();
  // Starts a reload if one may start now; answers whether it did.
  bool CheckForReload();
  // Tries to fire one shot now, under every rule of the trigger (the loop calls it by fire mode).
  void Fire();
  // Abandons a pull (from the inventory, the movement and the loop when the weapon is put away).
  void CancelWeaponPull(bool neutralAnim);
  bool reloading() const { return reloadDueTime_ >= 0; }
  // The spread of the next pellet's square, half-width at unit distance, as SprayDirection draws it.
  float spreadNow() const;
  bool melee() const { return meleeSwingDelay != 0; }

  void OnFrame() override;
  void OnLateFrame() override;
  void OnDeactivate() override;

private:
  // WeaponBehavior.cpp: set-up, the loop, fire decision, reload.
  void SetUp();
  void UpdateAimGeometry();
  void UpdateAmmoText();
  void InterruptOrStartReload(float now, bool fireHeld);
  void ClickIfEmpty(bool fireHeld);
  void SwitchFireMode(bool pressed);
  void RunTrigger(bool fireHeld);
  void ContinueBurst();
  bool ReloadGatePasses(float now) const;
  bool OnCadence();
  engine::WeaponInventory* offhandInventory() const;
  bool OffhandPullHeld(float t) const;
  void PlayerAltAutoFireSources(double playTime);
  bool wholeMagazine() const { return bulletsToReload >= bulletsPerClip; }
  void Reload();
  void ReloadStep();
  void CancelReload();
  void StopReload();
  void ResetShellLoading();
  float animatorProgress() const;
  void TriggerWeaponAnim(std::string_view name);
  void TriggerBody(std::string_view name);
  void PlayOther(const engine::AudioClipPtr& clip);
  float now() const;
  bool sprintLowered(bool fireHeld) const;

  // WeaponBehaviorShot.cpp: one shot.
  void FireOneShot();
  engine::Sequence SwingThenStrike(float delay);
  void CastPellets();
  void CastRay(const glm::vec3& eye, const glm::vec3& dir, const glm::vec3& hitDirection);
  void CastMelee(const glm::vec3& eye);
  void LaunchProjectile(const glm::vec3& eye, const glm::vec3& forward);
  glm::vec3 SprayDirection();
  float streakFactor(float increase) const;
  void HitObject(const engine::RaycastHit& hit, const glm::vec3& directionArg, bool isSecondCast);
  void DamageByLayer(const engine::RaycastHit& hit, const glm::vec3& directionArg);
  void WeaponKick();
  engine::ImpactEffects* impactEffects();
  engine::ObjectPool* objectPool();

  // WeaponBehaviorEffects.cpp: flash, smoke, shells, tracers.
  void SetUpEffects();
  void MuzzFlash();
  void FadeMuzzle(float dt);
  engine::Sequence BarrelSmoke();
  void SpawnShell();
  void EmitTracers(const glm::vec3& tracerDirection);

  // WeaponBehaviorHandling.cpp: raise and lower, sprint, pull and release, offhand melee, pose.
  void RaiseOrLower(bool fireHeld);
  void SprintAnimation();
  void PullAndRelease(bool fireHeld);
  void OffhandMelee(bool meleePress, bool firePress);
  void SmoothGunAngles(float dt);
  void UpdateLight(bool togglePress);
  void UpdateScope();
  void RollWeapon();

  engine::Ref<FPSPlayer> player_;
  engine::Ref<engine::Animator> objectAnimator_; // on the weapon object: the sprint triggers
  engine::Ref<engine::ImpactEffects> effects_;   // the scene's, found at the first hit
  engine::Ref<engine::ObjectPool> pool_;         // the scene's, found at the first shell or projectile
  bool setUp_ = false;
  float readyTimeAmt_ = 0;
  float reloadDueTime_ = -1; // when the running reload's next step is due; negative while idle
  float flashAlpha_ = 0;
  glm::vec3 gunAngleVel_{0};
  float rollVel_ = 0;
  glm::vec3 meshHome_{0};
};
