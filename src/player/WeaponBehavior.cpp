#include "player/WeaponBehavior.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/kit/AimController.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/ThirdPersonBody.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/render/Light.h"
#include "platform/ui/Text.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponTable.h"
#include "state/GameManager.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
constexpr float kShootingWindow = 0.2f;    // `shooting` stays set this long after a shot
constexpr float kLevelSettleTime = 2;      // no reload or draw this soon after the level loads
constexpr float kMinShotSpacing = 0.8f;    // of the fire rate, between two shots at least
constexpr float kAudioClockRates = 0.3f;   // faster weapons keep their cadence on the audio clock
constexpr float kAnimatorGate = 0.65f;     // the empty click and the mode switch wait this far into a state
constexpr double kClockSampleInterval = 2; // seconds between samples of the audio clock at rest
constexpr float kHardSprintInput = 0.75f;  // a sprint this hard refuses a reload
constexpr int kLiquidLayer = 18;
} // namespace

void WeaponBehavior::TakeTableValues(const WeaponData& d) {
  weaponNumber = d.weaponNumber;
  unarmed = d.unarmed;
  ammo = d.ammoFromGrenadeStore ? GameManager::Instance().GetGrenades() : d.ammo;
  bulletsPerClip = d.bulletsPerClip;
  bulletsToReload = d.bulletsToReload;
  bulletsLeft = d.bulletsPerClip;
  maxAmmo = d.ammoFromGrenadeStore ? std::max(d.maxAmmo, ammo) : d.maxAmmo;
  doReload = d.doReload;
  damage = d.damage;
  force = d.force;
  range = d.range;
  projectileCount = d.projectileCount;
  projectileForce = d.projectileForce;
  projRotUp = d.projRotUp, projRotSide = d.projRotSide;
  pullProjectileForce = d.pullProjectileForce;
  minimumProjForce = d.minimumProjForce;
  fireRate = d.fireRate;
  readyTime = d.readyTime;
  reloadTime = d.reloadTime;
  reloadLastTime = d.reloadLastTime;
  semiAuto = d.semiAuto;
  fireModeSelectable = d.fireModeSelectable;
  burstFire = d.burstFire;
  burstAndAuto = d.burstAndAuto;
  burstShots = d.burstShots;
  fireOnRelease = d.fireOnRelease;
  maxHoldTime = d.maxHoldTime, pullTime = d.pullTime, releaseTime = d.releaseTime, fuseTime = d.fuseTime;
  shotSpread = d.shotSpread;
  kickUp = d.kickUp, kickSide = d.kickSide, kickRoll = d.kickRoll;
  useViewClimb = d.useViewClimb;
  viewClimbUp = d.viewClimbUp, viewClimbSide = d.viewClimbSide, viewClimbRight = d.viewClimbRight;
  useRecoilIncrease = d.useRecoilIncrease;
  shotsBeforeRecoil = d.shotsBeforeRecoil;
  viewKickIncrease = d.viewKickIncrease, aimDirRecoilIncrease = d.aimDirRecoilIncrease;
  canZoom = d.canZoom;
  zoomFOV = d.zoomFOV;
  zoomSensitivity = d.zoomSensitivity;
  showAimingCrosshair = d.showAimingCrosshair;
  showZoomedCrosshair = d.showZoomedCrosshair;
  PistolSprintAnim = d.pistolSprintAnim;
  tpWeaponAnimType = d.tpWeaponAnimType;
  tpUseShotgunAnims = d.weaponClass == WeaponClass::Shotgun;
  muzzleFlashReduction = d.muzzleFlashReduction;
  useMuzzleSmoke = d.useMuzzleSmoke;
  useBarrelSmoke = d.useBarrelSmoke;
  barrelSmokeDuration = d.barrelSmokeDuration;
  useTracers = d.useTracers;
  tracerDist = d.tracerDist;
  spawnShell = d.spawnShell;
  shellScale = d.shellScale;
  shellForce = d.shellForce;
  fireVol = d.fireVol;
  fireableUnderwater = d.fireableUnderwater;
  silentShots = d.silentShots;
  offhandMeleeAttack = d.offhandMeleeAttack;
  meleeIfNoAmmo = d.meleeIfNoAmmo;
  offhandMeleeDamage = d.offhandMeleeDamage, offhandMeleeRange = d.offhandMeleeRange;
}

float WeaponBehavior::now() const { return static_cast<float>(engine().time().time); }

void WeaponBehavior::SetUp() {
  if (setUp_) return;
  setUp_ = true;
  player_ = object().GetComponentInParent<FPSPlayer>();
  objectAnimator_ = object().GetComponent<engine::Animator>();
  if (player_) PlayerCharacterComponent = player_->object().GetComponentInChildren<engine::ThirdPersonBody>(true);
  std::vector<engine::AudioSource*> sources;
  object().GetComponents(sources);
  if (!sources.empty()) firefx = autoFireAsource1 = sources[0];
  otherfx = sources.size() > 1 ? sources[1] : firefx;
  autoFireAsource2 = sources.size() > 2 ? sources[2] : firefx;
  if (firefx) firefx->clip = fireSnd;
  if (weaponMesh) meshHome_ = weaponMesh->transform.localPosition();
  SetUpEffects();
  if (unarmed) return;
  if (melee()) bulletsLeft = bulletsPerClip;
  bulletsLeft = std::clamp(bulletsLeft, 0, std::max(bulletsPerClip, 0));
  muzzleFlashReduction = projectileCount >= 2 ? 2.f : semiAuto ? 3.5f : 6.5f;
  liquidMask = bulletMask & ~(1u << kLiquidLayer);
  // No shot yet: long enough ago that nothing (an enemy's ear, the muzzle light, the cadence) takes it
  // for one fired at the start.
  shootStartTime = -16;
  shotSpreadAmt = shotSpread;
  transform().SetLocalEulerAngles(gunAngles = gunAnglesTarget);
  if (weaponMesh) initialRollAngle = weaponMesh->transform.localEulerAngles().z;
  initialSilentShots = silentShots;
  ammo = std::clamp(ammo, 0, maxAmmo);
  // A step loads at least one round, or a reload would never end.
  if (bulletsPerClip >= 1) bulletsToReload = std::clamp(bulletsToReload, 1, bulletsPerClip);
  recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
}

// A freshly selected weapon gets its first frame only next frame; the reticle reads its aim
// geometry this frame already.
void WeaponBehavior::InitializeWeapon() {
  SetUp();
  UpdateAimGeometry();
  if (firefx) firefx->spatialBlend = 0;
  if (autoFireAsource2) autoFireAsource2->clip = fireSnd;
  firingPauseMinimumTime = fireRate;
  CancelWeaponPull(false);
  // An empty throwable is put away; a gun is drawn (the empty hands leave it as it is).
  if (engine::MovementController* movement = player_ ? player_->FPSWalkerComponent.Get() : nullptr;
      movement && !unarmed)
    movement->hideWeapon = !doReload && !nonReloadWeapon && ammo <= 0;
  if (spot) spot->object().SetActive(lightOn);
  const bool usable = ammo > 0 || doReload || melee();
  const engine::WeaponInventory* inventory = player_ ? player_->PlayerWeaponsComponent.Get() : nullptr;
  if (unarmed || !usable || engine().time().timeSinceLevelLoad <= kLevelSettleTime || !inventory ||
      !inventory->switching)
    return;
  CancelReload();
  startTime = now();
  gunAngles = gunAnglesTarget;
  if (isOffhandThrow) {
    isOffhandThrow = false;
    readyTimeAmt_ = readyTime * offhandThrowReadyMod;
    return;
  }
  readyTimeAmt_ = readyTime;
  PlayOther(readySnd);
  TriggerWeaponAnim("Ready");
}

void WeaponBehavior::OnDeactivate() {
  // Put away mid-reload: the reload and any swing stop with it, as its sequences would.
  CancelReload();
  StopAllSequences();
  barrelSmokeActive = false;
  if (scopeOverlay) scopeOverlay->SetActive(false);
}

void WeaponBehavior::OnFrame() {
  SetUp();
  const engine::Time& clock = engine().time();
  const float t = now();
  UpdateAimGeometry();
  engine::MovementController* movement = player_ ? player_->FPSWalkerComponent.Get() : nullptr;
  if (movement && !doReload && !nonReloadWeapon && !unarmed && ammo < 1) movement->hideWeapon = true;
  UpdateAmmoText();
  const InputControl* input = player_ ? player_->InputComponent.Get() : nullptr;
  const bool fireHeld = (input && input->fireHold) || OffhandPullHeld(t);
  const bool alive = player_ && player_->hitPoints >= 1;
  if (clock.timeScale > 0 && clock.deltaTime > 0 && !unarmed && alive) {
    lastReload = t < reloadLastStartTime + reloadLastTime;
    if (reloading() && t >= reloadDueTime_) ReloadStep();
    InterruptOrStartReload(t, fireHeld);
    RaiseOrLower(fireHeld);
    ClickIfEmpty(fireHeld);
    SwitchFireMode(input && input->fireModePress);
    if (t - shootStartTime > fireRate + kShootingWindow) bulletsJustFired = 0;
    SprintAnimation();
  }
  if (otherfx) otherfx->pitch = clock.timeScale;
  if (firefx) firefx->pitch = firePitch * clock.timeScale;
  for (engine::AudioSource* s : {autoFireAsource1.Get(), autoFireAsource2.Get()})
    if (s && firefx) s->pitch = firefx->pitch;
  if (clock.timeScale <= 0) return;
  if (!unarmed && player_ && player_->hitPoints > 0) {
    FadeMuzzle(clock.deltaTime);
    if (input && input->reloadPress && !reloading() && ammo > 0 && doReload && bulletsLeft < bulletsPerClip &&
        t - shootStartTime > fireRate && !fireHeld) {
      sprintReloadState = true;
      Reload();
    }
    PullAndRelease(fireHeld);
    OffhandMelee(input && input->meleePress, input && input->firePress);
    RunTrigger(fireHeld);
    ContinueBurst();
    if (t - shootStartTime > kShootingWindow) shooting = false;
  }
  if (!unarmed) SmoothGunAngles(clock.smoothDeltaTime);
  UpdateLight(input && (input->flashlightPress || (useZoomSwitch && input->zoomPress)));
  UpdateScope();
}

void WeaponBehavior::UpdateAimGeometry() {
  // Shots fly along the forward direction of the weapon's parent (the mount's pivot).
  const engine::Transform* parent = transform().parent();
  weaponLookDirection = parent ? parent->forward() : transform().forward();
  if (shotOrigin)
    origin = shotOrigin->transform.position();
  else if (muzzleFlash)
    origin = muzzleFlash->transform.position() - muzzleFlash->transform.forward() * shotOriginDist;
  else
    origin = transform().position();
}

void WeaponBehavior::UpdateAmmoText() {
  if (!player_ || !player_->ammoText) return;
  std::string& text = player_->ammoText->text;
  text.clear();
  fmt::format_to(std::back_inserter(text), "{} / {}", bulletsLeft, ammo);
}

// Lowered for a sprint: sprinting without sprint reloads, not firing, the sprint not cancelled,
// and moving.
bool WeaponBehavior::sprintLowered(bool fireHeld) const {
  const engine::MovementController* m = player_->FPSWalkerComponent.Get();
  return m && m->sprintActive && !m->sprintReload && !fireHeld && !m->cancelSprint && m->moving;
}

void WeaponBehavior::InterruptOrStartReload(float t, bool fireHeld) {
  if (!doReload || meleeActive) return;
  const engine::MovementController* movement = player_->FPSWalkerComponent.Get();
  const bool hidden = movement && movement->hideWeapon;
  const bool shellsSettled =
      !wholeMagazine() && bulletsReloaded >= 2 * bulletsToReload && t > reloadEndTime + reloadTime;
  if (sprintLowered(fireHeld) || hidden || (fireHeld && shellsSettled)) {
    StopReload();
    return;
  }
  const engine::WeaponInventory* inventory = player_->PlayerWeaponsComponent.Get();
  const bool raised = canShoot || (movement && movement->sprintReload);
  if (bulletsLeft < 1 && t - shootStartTime > fireRate && raised && ammo > 0 && !reloading() &&
      !(inventory && inventory->switching) && t > startTime + readyTimeAmt_)
    Reload();
}

// A sprint or a holster stops the reload; a magazine more than half in goes in at once.
void WeaponBehavior::StopReload() {
  engine::AimController* aim = player_->IronsightsComponent.Get();
  if (!aim || !aim->reloading) return;
  CancelReload();
  if (!wholeMagazine()) ResetShellLoading();
  if (wholeMagazine() && now() > reloadStartTime + reloadTime * 0.5f && !sprintReloadState) {
    const int moved = std::min(bulletsPerClip - bulletsLeft, ammo);
    bulletsLeft += moved;
    ammo -= moved;
    sprintReloadState = true;
    return;
  }
  if (otherfx) otherfx->Stop();
  if (wholeMagazine()) TriggerWeaponAnim("Neutral");
}

void WeaponBehavior::ResetShellLoading() {
  bulletsReloaded = 0;
  reloadStartTime = reloadEndTime = reloadLastStartTime = -16;
}

// One empty click per trigger press, once the weapon has nothing left to load.
void WeaponBehavior::ClickIfEmpty(bool fireHeld) {
  if (!fireHeld) {
    cantFireState = true;
    waterFireState = false;
    if (auto* audio = engine::AudioSystem::Of(engine()); audio && audio->dspTime() >= oldTime + kClockSampleInterval)
      oldTime = audio->dspTime();
    return;
  }
  if (!cantFireState || !canShoot || bulletsLeft >= 1 || !doReload || ammo >= 1 || meleeIfNoAmmo) return;
  if (animatorProgress() <= kAnimatorGate) return;
  PlayOther(noammoSnd);
  shooting = false;
  cantFireState = false;
}

// Single → (burst →) automatic → single on each press of the fire-mode button, for a selectable weapon.
void WeaponBehavior::SwitchFireMode(bool pressed) {
  if (!pressed) {
    fireModeState = true;
    return;
  }
  if (!fireModeState || !canShoot || reloading() || animatorProgress() <= kAnimatorGate) return;
  burstState = false;
  burstShotsFired = 0;
  doReleaseFire = false;
  if (!fireModeSelectable) return;
  const float pellets = projectileCount >= 2 ? 2.f : 0.f;
  if (semiAuto) {
    semiAuto = false;
    muzzleFlashReduction = pellets > 0 ? pellets : 6.5f;
    if (burstAndAuto && !burstFire) burstFire = true;
  } else {
    if (burstAndAuto && burstFire)
      burstFire = false;
    else
      semiAuto = true;
    muzzleFlashReduction = pellets > 0 ? pellets : 3.5f;
  }
  fireModeState = false;
  PlayOther(noammoSnd);
}

void WeaponBehavior::RunTrigger(bool fireHeld) {
  // A pull-and-release weapon's trigger is its release: the pull itself never fires.
  const bool pulled = fireOnRelease ? doReleaseFire && !waterFireState : fireHeld && !meleeActive;
  if (!pulled) {
    semiState = burstHold = false;
    return;
  }
  if (semiAuto) {
    if (!semiState) {
      Fire();
      semiState = true;
    }
  } else if (burstFire) {
    if (!burstState && !burstHold) {
      burstState = true;
      burstHold = burstShotsFired < burstShots;
    }
  } else {
    Fire(); // the cadence below keeps the rate
  }
}

void WeaponBehavior::ContinueBurst() {
  if (!burstState || !burstFire) return;
  const engine::WeaponInventory* inventory = player_->PlayerWeaponsComponent.Get();
  if (!canShoot || reloading() || (inventory && inventory->switching) || now() <= startTime + readyTimeAmt_) {
    burstState = false;
    burstShotsFired = 0;
  }
  if (burstShotsFired < burstShots) {
    Fire();
  } else {
    burstState = false;
    burstShotsFired = 0;
  }
}

bool WeaponBehavior::ReloadGatePasses(float t) const {
  if (wholeMagazine() && !reloading()) return true;
  if (!doReload) return ammo > 0;
  if (!wholeMagazine() && !reloading()) return bulletsLeft > 0;
  // A shell-by-shell reload gives way to the trigger once a few rounds are in and settled.
  return !wholeMagazine() && bulletsLeft >= 2 * bulletsToReload && t > reloadEndTime + reloadTime;
}

void WeaponBehavior::Fire() {
  const bool offhand = meleeActive;
  if (!offhand) {
    const bool loaded = doReload ? bulletsLeft > 0 : ammo > 0;
    if (!loaded || (semiAuto && semiState)) return;
  }
  const engine::CameraRig* rig = player_->CameraControlComponent.Get();
  if (rig && rig->rotating) return;
  const engine::MovementController* movement = player_->FPSWalkerComponent.Get();
  if (movement && movement->holdingBreath && !offhand && !(fireableUnderwater && !movement->lowerGunForSwim)) {
    if (cantFireState) {
      PlayOther(noammoSnd);
      cantFireState = false;
      waterFireState = true;
    }
    return;
  }
  const float t = now();
  if (!offhand && !ReloadGatePasses(t)) return;
  const engine::WeaponInventory* inventory = player_->PlayerWeaponsComponent.Get();
  const bool switching = inventory && inventory->switching;
  if (!((canShoot && !switching) || doReleaseFire || offhand)) return;
  if (!(t > recoveryTime + recoveryTimeAmt || doReleaseFire || offhand)) return;
  if (t <= startTime + readyTimeAmt_) return;
  if (!OnCadence()) return;
  firePitch = engine().random().Range(0.96f, 1.f);
  if (offhand) {
    if (firefx && meleeSnd) firefx->PlayOneShot(meleeSnd, fireVol);
    silentShots = true;
  } else {
    const auto* audio = engine::AudioSystem::Of(engine());
    // On game time the slot is now: played at once on the mixer's clock.
    if (engine().time().timeScale == 1)
      PlayerAltAutoFireSources(audioDisabled && audio ? audio->dspTime() : nextFireTime);
    else if (firefx && fireSnd)
      firefx->PlayOneShot(fireSnd, fireVol);
    silentShots = initialSilentShots;
  }
  lastFireTime = nextFireTime;
  nextFireTime += fireRate;
  if (!wholeMagazine()) ResetShellLoading();
  FireOneShot();
  CancelReload();
  if (otherfx && otherfx != firefx) otherfx->Stop();
  if (!melee() && !offhand) {
    ++bulletsJustFired;
    MuzzFlash();
    if (spawnShell) SpawnShell();
  }
  if (movement && movement->holdingObject) return;
  shootStartTime = t;
  shooting = true;
  doReleaseFire = false;
  // The grenade button's throw is out: the inventory may go back to the gun it came from.
  if (engine::WeaponInventory* inventory = offhandInventory()) inventory->grenadeThrownState = true;
}

// The inventory throwing this weapon from the grenade button, while it does.
engine::WeaponInventory* WeaponBehavior::offhandInventory() const {
  engine::WeaponInventory* inventory = player_ ? player_->PlayerWeaponsComponent.Get() : nullptr;
  if (!fireOnRelease || !inventory || !inventory->pullGrenadeState) return nullptr;
  return inventory->CurrentWeaponBehaviorComponent.Get() == this ? inventory : nullptr;
}

// A throw from the grenade button pulls by itself until the grenade is drawn and the pull is
// whole, then lets go, as a finger holding and releasing fire would.
bool WeaponBehavior::OffhandPullHeld(float t) const {
  return offhandInventory() && t < startTime + readyTimeAmt_ + pullTime + engine().time().deltaTime;
}

// Fast weapons count their cadence on the audio clock, so it keeps exactly `fireRate` whatever
// the frame rate; a shot may leave a little early for its slot, never much closer than the rate
// to the last one, and a pause restarts the cadence from now.
bool WeaponBehavior::OnCadence() {
  const auto* audio = engine::AudioSystem::Of(engine());
  double clock = engine().time().time;
  if (audio && audio->dspTime() != oldTime && fireRate < kAudioClockRates) {
    clock = audio->dspTime();
    audioDisabled = false;
  } else if (!audioDisabled) {
    lastFireTime = nextFireTime = 0;
    audioDisabled = true;
  }
  if (clock < lastFireTime + fireRate * kMinShotSpacing) return false;
  if (clock > lastFireTime + firingPauseMinimumTime) nextFireTime = clock;
  if (engine().time().timeScale < 1 && now() < shootStartTime + fireRate) return false;
  return clock > nextFireTime - schedulingTime;
}

// The shot's sound at its slot on the audio clock, on the two fire sources in turn, so a shot's
// tail is never cut by the next.
void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
  if (!firefx || !fireSnd) return;
  firefx->clip = fireSnd;
  if (autoFireAsource2) autoFireAsource2->clip = fireSnd;
  engine::AudioSource* source = curAutofireAsource ? autoFireAsource1.Get() : autoFireAsource2.Get();
  if (!source) source = firefx.Get();
  source->volume = fireVol;
  source->PlayScheduled(playTime);
  curAutofireAsource = !curAutofireAsource;
}

bool WeaponBehavior::CheckForReload() {
  const InputControl* input = player_ ? player_->InputComponent.Get() : nullptr;
  if (reloading() || ammo <= 0 || !doReload || bulletsLeft >= bulletsPerClip || now() - shootStartTime <= fireRate ||
      (input && input->fireHold))
    return false;
  sprintReloadState = true;
  Reload();
  return reloading();
}

void WeaponBehavior::Reload() {
  const engine::MovementController* m = player_->FPSWalkerComponent.Get();
  const bool hardSprint = m && m->sprintActive && !m->cancelSprint && !m->sprintReload &&
                          (std::abs(m->inputX) > kHardSprintInput || std::abs(m->inputY) > kHardSprintInput);
  if (meleeActive || (m && m->hideWeapon) || engine().time().timeSinceLevelLoad <= kLevelSettleTime || hardSprint ||
      ammo <= 0)
    return;
  if (bulletsPerClip >= 1) bulletsToReload = std::clamp(bulletsToReload, 1, bulletsPerClip);
  player_->zoomed = false;
  if (wholeMagazine()) {
    PlayOther(reloadSnd);
    TriggerWeaponAnim("Reload");
  }
  if (player_->IronsightsComponent) player_->IronsightsComponent->reloading = true;
  reloadStartTime = now();
  burstState = false;
  burstShotsFired = 0;
  // The first shell goes in at once; every later step, and a whole magazine, takes `reloadTime`.
  const bool firstShell = !wholeMagazine() && bulletsReloaded == 0;
  reloadDueTime_ = firstShell ? now() : now() + reloadTime;
  if (firstShell) ReloadStep();
}

void WeaponBehavior::ReloadStep() {
  const int needed = bulletsPerClip - bulletsLeft;
  const float t = now();
  if (wholeMagazine() || needed <= 0) {
    const int moved = std::clamp(std::min(needed, ammo), 0, ammo);
    bulletsLeft += moved;
    ammo -= moved;
    bulletsReloaded = 0;
    CancelReload();
    return;
  }
  const int loaded = std::min({bulletsToReload, needed, ammo});
  bulletsLeft += loaded;
  ammo -= loaded;
  if (ammo > 0) bulletsReloaded += bulletsToReload;
  TriggerWeaponAnim("Reload");
  reloadEndTime = t;
  const engine::MovementController* m = player_->FPSWalkerComponent.Get();
  const bool prone = m && m->prone;
  if (bulletsToReload < needed && ammo > 0) {
    if (!prone) TriggerBody("ReloadSingle");
    PlayOther(reloadSnd);
    reloadDueTime_ = t + reloadTime;
    return;
  }
  PlayOther(reloadLastSnd);
  TriggerWeaponAnim("Neutral");
  if (!prone) {
    TriggerBody("ReloadLast");
    if (tpUseShotgunAnims && PlayerCharacterComponent)
      engine::ThirdPersonBody::Trigger(PlayerCharacterComponent->tpShotgunAnim, "Pump");
  }
  reloadLastStartTime = t;
  bulletsReloaded = 0;
  CancelReload();
}

void WeaponBehavior::CancelReload() {
  reloadDueTime_ = -1;
  if (player_ && player_->IronsightsComponent) player_->IronsightsComponent->reloading = false;
}

void WeaponBehavior::CancelWeaponPull(bool neutralAnim) {
  const bool wasPulling = fireOnReleaseState || pullAnimState || releaseAnimState;
  fireOnReleaseState = pullAnimState = releaseAnimState = false;
  fireHoldTimer = fireHoldMult = 0;
  if (otherfx && wasPulling) otherfx->Stop();
  if (neutralAnim && weaponNumber != 0) TriggerWeaponAnim("Neutral");
}

// How far the weapon object's animator is into its state (1 without one).
float WeaponBehavior::animatorProgress() const {
  return objectAnimator_ ? objectAnimator_->GetCurrentStateInfo(0).normalizedTime : 1.f;
}

void WeaponBehavior::TriggerWeaponAnim(std::string_view name) {
  if (!weaponMesh) return;
  if (auto* animator = weaponMesh->GetComponent<engine::Animator>()) animator->SetTrigger(name);
}

void WeaponBehavior::TriggerBody(std::string_view name) {
  if (PlayerCharacterComponent) engine::ThirdPersonBody::Trigger(PlayerCharacterComponent->PlayerModelAnim, name);
}

void WeaponBehavior::PlayOther(const engine::AudioClipPtr& clip) {
  if (clip && otherfx) otherfx->PlayOneShot(clip, 1);
}
