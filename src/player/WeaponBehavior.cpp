#include "player/WeaponBehavior.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kit/AimController.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/LandMine.h"
#include "platform/kit/LookController.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "player/WeaponTable.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
constexpr float kShootingWindow = 0.2f; // `shooting` stays set this long after a shot
constexpr float kLevelSettleTime = 2;   // no reload or draw this soon after the level loads
constexpr float kSchedulingTime = 0.1f; // a shot may leave this early for its slot
constexpr float kMinShotSpacing = 0.8f; // of the fire rate, between two shots at least
constexpr int kEnemyLayer = 13, kPropLayer = 1, kDefaultLayer = 0;
constexpr int kMaxFleshImpacts = 3; // impact effects per shot on flesh, however many pellets
} // namespace

void WeaponBehavior::TakeTableValues(const WeaponData& d) {
  weaponNumber = d.weaponNumber;
  unarmed = d.unarmed;
  ammo = d.ammo;
  bulletsPerClip = d.bulletsPerClip;
  bulletsToReload = d.bulletsToReload;
  bulletsLeft = d.bulletsPerClip;
  maxAmmo = d.maxAmmo;
  doReload = d.doReload;
  damage = d.damage;
  force = d.force;
  range = d.range;
  projectileCount = d.projectileCount;
  fireRate = d.fireRate;
  readyTime = d.readyTime;
  reloadTime = d.reloadTime;
  reloadLastTime = d.reloadLastTime;
  semiAuto = d.semiAuto;
  fireModeSelectable = d.fireModeSelectable;
  burstFire = d.burstFire;
  burstAndAuto = d.burstAndAuto;
  burstShots = d.burstShots;
  shotSpread = d.shotSpread;
  kickUp = d.kickUp, kickSide = d.kickSide, kickRoll = d.kickRoll;
  useViewClimb = d.useViewClimb;
  viewClimbUp = d.viewClimbUp, viewClimbSide = d.viewClimbSide, viewClimbRight = d.viewClimbRight;
  canZoom = d.canZoom;
  zoomFOV = d.zoomFOV;
  zoomSensitivity = d.zoomSensitivity;
  showAimingCrosshair = d.showAimingCrosshair;
  showZoomedCrosshair = d.showZoomedCrosshair;
  fireVol = d.fireVol;
}

float WeaponBehavior::now() const { return static_cast<float>(engine().time().time); }

void WeaponBehavior::SetUp() {
  if (setUp_) return;
  setUp_ = true;
  player_ = object().GetComponentInParent<FPSPlayer>();
  if (unarmed) return;
  bulletsLeft = std::clamp(bulletsLeft, 0, bulletsPerClip);
  ammo = std::clamp(ammo, 0, maxAmmo);
  // A step loads at least one round, or a reload would never end.
  bulletsToReload = std::clamp(bulletsToReload, 1, bulletsPerClip);
}

// A freshly selected weapon gets its first frame only next frame; the reticle reads its aim
// geometry this frame already.
void WeaponBehavior::InitializeWeapon() {
  SetUp();
  UpdateAimGeometry();
  const bool usable = ammo > 0 || doReload || meleeSwingDelay != 0;
  const engine::WeaponInventory* inventory = player_ ? player_->PlayerWeaponsComponent.Get() : nullptr;
  if (unarmed || !usable || engine().time().timeSinceLevelLoad <= kLevelSettleTime || !inventory ||
      !inventory->switching)
    return;
  CancelReload();
  startTime = now();
  readyTimeAmt_ = readyTime;
  PlayOther(readySnd);
  TriggerWeaponAnim("Ready");
}

void WeaponBehavior::OnFrame() {
  SetUp();
  UpdateAimGeometry();
  UpdateAmmoText();
  if (unarmed || !player_ || player_->hitPoints < 1 || engine().time().deltaTime <= 0) return;
  const float t = now();
  lastReload = t < reloadLastStartTime + reloadLastTime;
  if (reloading() && t >= reloadDueTime_) ReloadStep();
  const InputControl* input = player_->InputComponent.Get();
  const bool fireHeld = input && input->fireHold;
  ClickIfEmpty(fireHeld);
  if (t - shootStartTime > fireRate + kShootingWindow) bulletsJustFired = 0;
  // An empty magazine with rounds in reserve reloads itself once the last shot is done.
  if (doReload && bulletsLeft < 1 && ammo > 0 && !reloading() && t - shootStartTime > fireRate) Reload();
  if (input && input->reloadPress) CheckForReload();
  RunTrigger();
  ContinueBurst();
  if (t - shootStartTime > kShootingWindow) shooting = false;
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

// One empty click per trigger press, once the weapon has nothing left to load.
void WeaponBehavior::ClickIfEmpty(bool fireHeld) {
  if (!fireHeld) {
    cantFireState = true;
    return;
  }
  if (!cantFireState || bulletsLeft >= 1 || !doReload || ammo >= 1) return;
  PlayOther(noammoSnd);
  shooting = false;
  cantFireState = false;
}

void WeaponBehavior::RunTrigger() {
  const InputControl* input = player_->InputComponent.Get();
  if (!input || !input->fireHold) {
    semiState_ = burstHold_ = false;
    return;
  }
  if (semiAuto) {
    if (!semiState_) {
      Fire();
      semiState_ = true;
    }
  } else if (burstFire) {
    if (!burstState && !burstHold_) {
      burstState = true;
      burstHold_ = burstShotsFired < burstShots;
    }
  } else {
    Fire(); // the gate below keeps the rate
  }
}

void WeaponBehavior::ContinueBurst() {
  if (!burstState || !burstFire) return;
  const engine::WeaponInventory* inventory = player_->PlayerWeaponsComponent.Get();
  if (reloading() || (inventory && inventory->switching) || now() <= startTime + readyTimeAmt_) {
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
  const bool loaded = doReload ? bulletsLeft > 0 : ammo > 0;
  if (!loaded || (semiAuto && semiState_)) return;
  const float t = now();
  if (!ReloadGatePasses(t)) return;
  const engine::WeaponInventory* inventory = player_->PlayerWeaponsComponent.Get();
  if (inventory && inventory->switching) return;
  if (t <= startTime + readyTimeAmt_) return;
  // Shots keep a steady cadence of `fireRate` whatever the frame rate: a shot may leave a little
  // early for its slot, never much closer than the rate to the last one, and a pause restarts it.
  if (t < lastFireTime_ + fireRate * kMinShotSpacing) return;
  if (t > lastFireTime_ + fireRate) nextFireTime_ = t;
  if (t <= nextFireTime_ - kSchedulingTime) return;
  lastFireTime_ = nextFireTime_;
  nextFireTime_ += fireRate;
  if (!wholeMagazine()) {
    bulletsReloaded = 0;
    reloadStartTime = reloadEndTime = reloadLastStartTime = -16;
  }
  CancelReload();
  FireOneShot();
  if (meleeSwingDelay == 0) ++bulletsJustFired;
  shootStartTime = t;
  shooting = true;
}

void WeaponBehavior::FireOneShot() {
  if (doReload)
    --bulletsLeft;
  else
    --ammo;
  if (burstFire) ++burstShotsFired;
  WeaponKick();
  hitCount = 0;
  for (int i = 0; i < projectileCount; ++i) CastPellet();
  if (fireSnd) {
    if (auto* source = object().GetComponent<engine::AudioSource>()) source->PlayOneShot(fireSnd, fireVol);
  }
  TriggerWeaponAnim("Fire");
}

bool WeaponBehavior::CheckForReload() {
  const InputControl* input = player_ ? player_->InputComponent.Get() : nullptr;
  if (reloading() || ammo <= 0 || !doReload || bulletsLeft >= bulletsPerClip || now() - shootStartTime <= fireRate ||
      (input && input->fireHold))
    return false;
  Reload();
  return reloading();
}

void WeaponBehavior::Reload() {
  if (engine().time().timeSinceLevelLoad <= kLevelSettleTime || ammo <= 0) return;
  bulletsToReload = std::clamp(bulletsToReload, 1, bulletsPerClip);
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
  if (bulletsToReload < needed && ammo > 0) {
    PlayOther(reloadSnd);
    reloadDueTime_ = t + reloadTime;
    return;
  }
  PlayOther(reloadLastSnd);
  TriggerWeaponAnim("Neutral");
  reloadLastStartTime = t;
  bulletsReloaded = 0;
  CancelReload();
}

void WeaponBehavior::CancelReload() {
  reloadDueTime_ = -1;
  if (player_ && player_->IronsightsComponent) player_->IronsightsComponent->reloading = false;
}

void WeaponBehavior::TriggerWeaponAnim(std::string_view name) {
  if (!weaponMesh) return;
  if (auto* animator = weaponMesh->GetComponent<engine::Animator>()) animator->SetTrigger(name);
}

void WeaponBehavior::PlayOther(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  if (auto* source = object().GetComponent<engine::AudioSource>()) source->PlayOneShot(clip, 1);
}

// One pellet: a ray from the eye along the spread direction, through the bullet layers.
void WeaponBehavior::CastPellet() {
  const engine::CameraRig* rig = player_->CameraControlComponent.Get();
  const engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>();
  if (!rig || !rig->mainCamera || !physics) return;
  const glm::vec3 direction = SprayDirection();
  const glm::vec3 eye = rig->mainCamera->transform().position();
  engine::RaycastHit hit;
  if (physics->Raycast(eye, direction, hit, range, bulletMask, engine::QueryTriggers::Ignore))
    HitObject(hit, weaponLookDirection + direction);
}

// A square of spread around the weapon's forward at unit distance: tighter in the sights and
// crouched; not normalised, so its half-width is the spread itself.
glm::vec3 WeaponBehavior::SprayDirection() {
  const bool singleOfSelectable = fireModeSelectable && semiAuto;
  float spread = shotSpread * (singleOfSelectable ? 0.5f : 1.f);
  if (player_->zoomed && meleeSwingDelay == 0) spread = shotSpread / (singleOfSelectable ? 5.f : 3.f);
  const engine::MovementController* movement = player_->FPSWalkerComponent.Get();
  if (movement && movement->crouched) spread *= 0.75f;
  engine::Random& random = engine().random();
  const glm::vec3 local{spread * (1 - 2 * random.Value()), spread * (1 - 2 * random.Value()), 1};
  return transform().TransformDirection(local);
}

void WeaponBehavior::HitObject(const engine::RaycastHit& hit, const glm::vec3& directionArg) {
  if (hit.rigidbody && hit.rigidbody->useGravity())
    hit.rigidbody->AddForceAtPosition(directionArg * force / (engine().time().fixedDeltaTime * 100), hit.point);
  DamageByLayer(hit);
  engine::ImpactEffects* effects = engine().FindObjectOfType<engine::ImpactEffects>();
  if (!effects) return;
  glm::vec3 at = hit.point;
  if (hit.object->CompareTag("Flesh")) {
    if (++hitCount > kMaxFleshImpacts) return;
    at -= player_->CameraControlComponent->mainCamera->transform().forward() * 0.2f;
  }
  const bool melee = meleeSwingDelay != 0;
  effects->ImpactEffect(hit.collider, at, false, melee, hit.normal);
  if (!hit.collider->isTrigger()) effects->BulletMarks(hit, melee);
}

void WeaponBehavior::DamageByLayer(const engine::RaycastHit& hit) {
  engine::SceneObject& o = *hit.object;
  const glm::vec3 eye = player_->CameraControlComponent->mainCamera->transform().position();
  const glm::vec3 dir = weaponLookDirection;
  auto damageProp = [&](engine::DamageableProp* prop) {
    if (!prop) return false;
    prop->ApplyDamage(damage);
    player_->UpdateHitTime();
    return true;
  };
  if (o.layer() == kEnemyLayer) {
    if (auto* part = o.GetComponent<engine::BodyPartCollider>(); part && part->behaviourEnabled()) {
      part->ApplyDamage(damage, dir, eye, &transform(), true, false);
      player_->UpdateHitTime();
    }
  } else if (o.layer() == kPropLayer) {
    damageProp(o.GetComponent<engine::BreakableProp>());
  } else if (o.layer() == kDefaultLayer) {
    damageProp(o.GetComponent<engine::FallingProp>());
    damageProp(o.GetComponent<engine::BreakableProp>()) || damageProp(o.GetComponent<engine::ExplosiveProp>()) ||
        damageProp(o.GetComponent<engine::LandMine>());
  }
}

// The view climbs with each shot: harder from the hip than in the sights or prone.
void WeaponBehavior::WeaponKick() {
  engine::LookController* look = player_->MouseLookComponent.Get();
  if (!look || !useViewClimb || meleeSwingDelay != 0) return;
  const engine::MovementController* movement = player_->FPSWalkerComponent.Get();
  const bool prone = movement && movement->prone;
  const bool crouchWalk = movement && movement->crouched && movement->moving;
  const float scale = player_->zoomed || prone ? 1.f : crouchWalk ? 2.75f : 1.75f;
  engine::Random& random = engine().random();
  const float side = random.Range(-2 * kickSide * scale, 2 * kickSide * scale);
  const float up = random.Range(1.5f * kickUp * scale, 2 * kickUp * scale);
  if (viewClimbUp > 0) look->recoilY += up * 0.125f * viewClimbUp;
  if (viewClimbSide > 0 || viewClimbRight > 0) look->recoilX += side * 0.25f * viewClimbSide + viewClimbRight;
}
