// One shot of the held weapon: the melee swing before a strike, the kick and the ammunition, each
// pellet's spread and cast (through water too), the hits by layer, and projectile launches.
#include "player/WeaponBehavior.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/kit/ArrowProjectile.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/GrenadeProjectile.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/LandMine.h"
#include "platform/kit/LookController.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/ObjectPool.h"
#include "platform/kit/ThirdPersonBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "player/FPSPlayer.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

namespace {
constexpr int kEnemyLayer = 13, kPropLayer = 1, kDefaultLayer = 0;
constexpr int kMaxFleshImpacts = 3;    // impact effects per shot on flesh, however many pellets
constexpr float kFleshPullBack = 0.2f; // a flesh impact shows this much toward the eye
constexpr float kSprintStrikeWait = 0.15f;
constexpr float kMeleeRadiusShare = 0.3f; // of the capsule's radius
constexpr float kWaterExit = 0.01f;       // the second cast starts this far past the surface

engine::CharacterDamageReceiver* EnemyDamageOn(engine::SceneObject& o) {
  for (const auto& c : o.components())
    if (auto* receiver = dynamic_cast<engine::CharacterDamageReceiver*>(c.get())) return receiver;
  return nullptr;
}
} // namespace

void WeaponBehavior::FireOneShot() {
  hitCount = 0;
  if (melee() || meleeActive) {
    // The swing first: a left swing for the offhand strike or every other swing, unless a
    // backstab is on, which always swings right. The hit is cast at the swing's end.
    const bool left = meleeActive || (!swingSide && !player_->canBackstab);
    if (meleeActive) {
      TriggerWeaponAnim("Melee");
      TriggerBody("OffhandMelee");
    } else {
      TriggerWeaponAnim(left ? "MeleeSwingLeft" : "MeleeSwingRight");
      TriggerBody(left ? "SwingLeft" : "SwingRight");
    }
    if (!meleeActive) swingSide = left;
    const engine::MovementController* m = player_->FPSWalkerComponent.Get();
    const float delay = (meleeActive ? offhandMeleeDelay : meleeSwingDelay) +
                        (meleeActive && m && m->sprintActive ? kSprintStrikeWait : 0.f);
    StopSequence("FireOneShot");
    StartSequence("FireOneShot", SwingThenStrike(delay));
    return;
  }
  if (useWeaponKick) TriggerWeaponAnim("Fire");
  if (doReload)
    --bulletsLeft;
  else
    --ammo;
  if (fireOnRelease && player_->grenadeAmmoText) {
    std::string& text = player_->grenadeAmmoText->text;
    text.clear();
    fmt::format_to(std::back_inserter(text), "{}", ammo);
  }
  if (burstFire) ++burstShotsFired;
  TriggerBody("Fire");
  if (const engine::ThirdPersonBody* body = PlayerCharacterComponent.Get()) {
    if (tpUseShotgunAnims) engine::ThirdPersonBody::Trigger(body->tpShotgunAnim, "Pump");
    engine::ThirdPersonBody::Trigger(body->tpPistolAnim, "Fire");
  }
  // The shot leaves where the player aimed; the recoil kicks the view after it.
  CastPellets();
  // The recoil follows the shot: the rounds leave along the aim, then the view kicks.
  if (useWeaponKick) WeaponKick();
}

engine::Sequence WeaponBehavior::SwingThenStrike(float delay) {
  co_await engine::Wait(delay);
  CastPellets();
}

void WeaponBehavior::CastPellets() {
  const engine::CameraRig* rig = player_->CameraControlComponent.Get();
  if (!rig || !rig->mainCamera) return;
  const engine::Transform& cam = rig->mainCamera->transform();
  const glm::vec3 eye = cam.position();
  const bool strike = melee() || meleeActive;
  const int pellets = meleeActive ? 1 : projectileCount;
  const engine::LookController* look = player_->MouseLookComponent.Get();
  const bool dzAiming = look && look->dzAiming;
  for (int i = 0; i < pellets; ++i) {
    direction = SprayDirection();
    if (strike) {
      CastMelee(eye);
    } else if (projectilePoolIndex != 0) {
      LaunchProjectile(eye, cam.forward());
    } else {
      if (dzAiming)
        CastRay(eye, weaponLookDirection + direction, weaponLookDirection + direction);
      else
        CastRay(eye, direction, weaponLookDirection + direction);
      if (useTracers) EmitTracers(direction);
    }
  }
}

// A pellet's ray through the bullet layers; one that meets water goes on below the surface.
void WeaponBehavior::CastRay(const glm::vec3& eye, const glm::vec3& dir, const glm::vec3& hitDirection) {
  const engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>();
  if (!physics) return;
  engine::RaycastHit hit;
  if (!physics->Raycast(eye, dir, hit, range, bulletMask, engine::QueryTriggers::Collide)) return;
  HitObject(hit, hitDirection, false);
  if (!hit.object || !hit.object->CompareTag("Water")) return;
  const glm::vec3 along = glm::normalize(dir);
  engine::RaycastHit below;
  if (physics->Raycast(hit.point + along * kWaterExit, dir, below, range, liquidMask, engine::QueryTriggers::Ignore))
    HitObject(below, hitDirection, true);
}

// A strike's short sphere cast ahead (a plain ray when the sphere misses).
void WeaponBehavior::CastMelee(const glm::vec3& eye) {
  const engine::PhysicsWorld* physics = engine().GetSystem<engine::PhysicsWorld>();
  const engine::MovementController* m = player_->FPSWalkerComponent.Get();
  if (!physics) return;
  const float reach = meleeActive ? offhandMeleeRange : range;
  const float heightMod = m ? m->playerHeightMod : 0.f;
  const float radius = (m ? m->capsuleRadius : 0.35f) * kMeleeRadiusShare;
  const glm::vec3 dir = weaponLookDirection + direction;
  engine::RaycastHit hit;
  if (physics->SphereCast(eye, radius, dir, hit, reach + reach * heightMod * 0.5f, bulletMask,
                          engine::QueryTriggers::Ignore) ||
      physics->Raycast(eye, dir, hit, reach, bulletMask, engine::QueryTriggers::Ignore))
    HitObject(hit, direction, false);
}

// A projectile from the scene's pool, launched along the pellet's direction; a drawn throw
// flies harder and burns its fuse down.
void WeaponBehavior::LaunchProjectile(const glm::vec3& eye, const glm::vec3& forward) {
  engine::ObjectPool* pool = objectPool();
  if (!pool) return;
  const engine::LookController* look = player_->MouseLookComponent.Get();
  const float ahead = look && look->dzAiming ? 0.5f : projSpawnForward;
  const engine::Transform& cam = player_->CameraControlComponent->mainCamera->transform();
  engine::SceneObject* p = pool->SpawnPooledObj(projectilePoolIndex, eye + forward * ahead, cam.rotation());
  projectile = p;
  if (!p) return;
  const float strength = pullProjectileForce ? projectileForce * fireHoldMult + minimumProjForce : projectileForce;
  const glm::vec3 along = glm::normalize(direction);
  if (auto* arrow = p->GetComponent<engine::ArrowProjectile>()) {
    arrow->poolIndex = projectilePoolIndex;
    if (arrow->onDamagingHit.empty())
      arrow->onDamagingHit.Add(*this, [player = player_] {
        if (player) player->UpdateHitTime();
      });
    arrow->Launch(along * strength);
  }
  if (auto* body = p->GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(glm::vec3(0));
    body->SetAngularVelocity(glm::vec3(0));
    body->AddForce(along * strength, engine::ForceMode::Impulse);
    if (projRotUp > 0 || projRotSide > 0) {
      body->maxAngularVelocity = 10;
      engine::Random& random = engine().random();
      body->AddRelativeTorque(
          {random.Range(projRotUp, 1.5f * projRotUp), random.Range(projRotSide, 1.5f * projRotSide), 0},
          engine::ForceMode::Impulse);
    }
  }
  if (auto* grenade = p->GetComponent<engine::GrenadeProjectile>()) {
    grenade->poolIndex = projectilePoolIndex;
    grenade->fuseTimeAmt = fuseTime * (1 - fireHoldMult) + 0.2f;
  }
  fireHoldTimer = fireHoldMult = 0;
}

// The streak's widening: 1.2 for the first shots, then growing with every shot past the threshold.
float WeaponBehavior::streakFactor(float increase) const {
  if (bulletsJustFired > shotsBeforeRecoil)
    return std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1), 1.2f / increase);
  return 1.2f;
}

float WeaponBehavior::spreadNow() const {
  const bool singleOfSelectable = fireModeSelectable && semiAuto;
  float spread = shotSpread * (singleOfSelectable ? 0.5f : 1.f);
  if (player_ && player_->zoomed && !melee()) spread = shotSpread / (singleOfSelectable ? 5.f : 3.f);
  const engine::MovementController* movement = player_ ? player_->FPSWalkerComponent.Get() : nullptr;
  if (movement && movement->crouched) spread *= 0.75f;
  return spread * (useRecoilIncrease ? streakFactor(aimDirRecoilIncrease) : 1.f);
}

// A square of spread around the weapon's forward at unit distance: tighter in the sights and
// crouched, wider through a long streak; not normalised, so its half-width is the spread itself.
glm::vec3 WeaponBehavior::SprayDirection() {
  const float spread = spreadNow();
  shotSpreadAmt = spread;
  engine::Random& random = engine().random();
  const float u = random.Value(), v = random.Value();
  return transform().TransformDirection({spread * (1 - 2 * u), spread * (1 - 2 * v), 1});
}

void WeaponBehavior::HitObject(const engine::RaycastHit& hit, const glm::vec3& directionArg, bool isSecondCast) {
  if (hit.rigidbody && hit.rigidbody->useGravity())
    hit.rigidbody->AddForceAtPosition(directionArg * force / (engine().time().fixedDeltaTime * 100), hit.point);
  DamageByLayer(hit, directionArg);
  if (isSecondCast) return; // behind water: damage only
  engine::ImpactEffects* effects = impactEffects();
  if (!effects) return;
  glm::vec3 at = hit.point;
  if (hit.object->CompareTag("Flesh")) {
    if (++hitCount > kMaxFleshImpacts) return;
    at -= player_->CameraControlComponent->mainCamera->transform().forward() * kFleshPullBack;
  }
  const bool meleeAttack = melee() || meleeActive;
  effects->ImpactEffect(hit.collider, at, false, meleeAttack, hit.normal);
  if (!hit.collider->isTrigger()) effects->BulletMarks(hit, meleeAttack);
}

engine::ObjectPool* WeaponBehavior::objectPool() {
  if (!pool_) pool_ = engine::ObjectPool::Find(engine());
  return pool_.Get();
}

engine::ImpactEffects* WeaponBehavior::impactEffects() {
  if (!effects_) effects_ = engine().FindObjectOfType<engine::ImpactEffects>();
  return effects_.Get();
}

void WeaponBehavior::DamageByLayer(const engine::RaycastHit& hit, const glm::vec3& directionArg) {
  engine::SceneObject& o = *hit.object;
  const glm::vec3 eye = player_->CameraControlComponent->mainCamera->transform().position();
  const float damageAmt = meleeActive ? offhandMeleeDamage : damage;
  auto damageProp = [&](engine::DamageableProp* prop) {
    if (!prop) return false;
    prop->ApplyDamage(damageAmt);
    player_->UpdateHitTime();
    return true;
  };
  if (o.layer() == kEnemyLayer) {
    // The enemy's own collider and a body part on it both take the hit.
    if (auto* enemy = EnemyDamageOn(o); enemy && enemy->behaviourEnabled()) {
      enemy->ApplyDamage(damageAmt, directionArg, eye, &transform(), true, false, nullptr, nullptr, 0);
      player_->UpdateHitTime();
    }
    if (auto* part = o.GetComponent<engine::BodyPartCollider>(); part && part->behaviourEnabled()) {
      part->ApplyDamage(damageAmt, directionArg, eye, &transform(), true, false);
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

// The recoil of one firearm shot: the camera kicks up and aside (hip fire 1.75 times as hard as
// aimed, 2.75 crouch-walking), the model rolls, and the view climbs, more through a long streak.
void WeaponBehavior::WeaponKick() {
  if (melee()) return;
  const engine::MovementController* movement = player_->FPSWalkerComponent.Get();
  const bool prone = movement && movement->prone;
  if (player_->zoomed || prone) {
    kickUpAmt = kickUp, kickSideAmt = kickSide, kickRollAmt = kickRoll;
  } else {
    kickRollAmt = kickRoll * 0.5f;
    const bool crouchWalk = movement && movement->crouched && (movement->inputX != 0 || movement->inputY != 0);
    const float scale = crouchWalk ? 2.75f : 1.75f;
    kickUpAmt = kickUp * scale, kickSideAmt = kickSide * scale;
  }
  engine::Random& random = engine().random();
  const float side = random.Range(-2 * kickSideAmt, 2 * kickSideAmt);
  const float up = random.Range(1.5f * kickUpAmt, 2 * kickUpAmt);
  engine::LookController* look = player_->MouseLookComponent.Get();
  const bool dzAiming = look && look->dzAiming;
  if (!dzAiming) {
    const float r = random.Value() > 0.5f ? random.Range(0.5f * kickRollAmt, kickRollAmt)
                                          : random.Range(-kickRollAmt, -0.5f * kickRollAmt);
    randZkick = 1.5f * r;
  }
  if (const engine::CameraRig* rig = player_->CameraControlComponent.Get(); rig && rig->mainCamera) {
    engine::Transform& cam = rig->mainCamera->transform();
    const glm::vec3 kicked = cam.localEulerAngles() - glm::vec3(up, side, 0);
    cam.SetLocalRotation(glm::slerp(cam.localRotation(), engine::Transform::Euler(kicked), 0.1f));
  }
  if (!look || !useViewClimb || dzAiming) return;
  float climbUp = 0.125f, climbSide = 1;
  if (useRecoilIncrease) {
    const float f = prone ? 0.5f : streakFactor(viewKickIncrease);
    climbUp *= f / 6;
    climbSide = f * 0.5f;
  }
  if (viewClimbUp > 0) look->recoilY += up * climbUp * viewClimbUp;
  if (viewClimbSide > 0 || viewClimbRight > 0)
    look->recoilX += climbSide * (side * 0.25f * viewClimbSide + viewClimbRight);
}
