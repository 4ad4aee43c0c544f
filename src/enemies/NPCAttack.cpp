/*
 * Fires an enemy's weapon as ray shots and deals the damage. A call to Fire from outside starts a
 * burst, and OnFrame keeps calling Fire until the shot count is reached or the target is lost.
 * Each shot picks an aim point from what the AI last saw, casts a ray to it and applies one hit
 * according to the layer struck. shootStartTime ties the parts together: it paces the shots and
 * times the muzzle flash.
 */
#include "enemies/NPCAttack.h"

#include "enemies/AI.h"
#include "enemies/CharacterDamage.h"
#include "enemies/DamageIndicatorHud.h"
#include "enemies/LeanHitRelay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/BreakableProp.h"
#include "platform/kit/CameraRig.h"
#include "platform/kit/ExplosiveProp.h"
#include "platform/kit/FallingProp.h"
#include "platform/kit/ImpactEffects.h"
#include "platform/kit/LandMine.h"
#include "platform/kit/MovementController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/FPSPlayer.h"
#include "state/GameManager.h"

namespace enemies {

namespace {
constexpr int kPropLayer = 0, kPlayerLayer = 11, kLeanLayer = 20, kEnemyLayer = 13;
constexpr float kMuzzleFlashShare = 0.33f; // of the fire interval
} // namespace

float NPCAttack::now() const { return static_cast<float>(engine().time().time); }

void NPCAttack::OnActivate() {
  AIComponent = object().GetComponent<AI>();
  aSource = object().GetComponent<engine::AudioSource>();
  if (muzzleFlash) muzzleFlashTransform = &muzzleFlash->object();
  if (auto* rig = engine::CameraRig::Find(engine()); rig && rig->playerObj) {
    playerObj = rig->playerObj;
    FPSWalker = playerObj->GetComponent<engine::MovementController>();
    if (const auto* player = playerObj->GetComponent<FPSPlayer>(); player && player->weaponObj)
      WeaponEffectsComponent = player->weaponObj->GetComponent<engine::ImpactEffects>();
  }
  // Falls back to any effects component in the scene when the player's weapon object did not
  // supply one.
  if (!WeaponEffectsComponent) WeaponEffectsComponent = engine().FindObjectOfType<engine::ImpactEffects>();
  // Puts the last shot two intervals back, so that at time zero the weapon counts as neither
  // firing nor flashing. With a fireRate of 0.097 this is -0.194.
  shootStartTime = -2 * fireRate;
  hits.reserve(AI::kExpectedHits);
}

// OnFrame asks this before each further shot, so a burst ends when the target is gone. Fire itself
// does not ask.
bool NPCAttack::targetValid() const {
  const AI* ai = AIComponent.Get();
  return ai && (ai->targetIsPlayerBody() || ai->targetIsLeanPoint() || ai->targetIsLiveEnemy());
}

// Burst control: the first shot comes from the shot cycle, the rest follow one a fire interval.
void NPCAttack::OnFrame() {
  if (now() - shootStartTime > fireRate) shooting = false;
  // With burstShots 3 and randShotsAmt 2 this holds while shotsFired is 0 to 4 and fails at 5. The
  // branch below then resets the burst, and since doneShooting is now true, only a Fire call from
  // elsewhere can start the next.
  if (!doneShooting && !reloading && shotsFired < burstShots + randShotsAmt && targetValid()) {
    Fire();
    if (!randBurstState) {
      // Drawn once per burst; randBurstState keeps later frames from changing the limit halfway
      // through.
      randShotsAmt = engine().random().Range(0, randomShots);
      randBurstState = true;
    }
  } else {
    shotsFired = 0;
    doneShooting = true;
    randBurstState = false;
  }
}

void NPCAttack::OnLateFrame() {
  engine::MeshRenderer* flash = muzzleFlash.Get();
  if (!flash) return;
  // The flash lasts a third of the interval, about 0.032 seconds at a fireRate of 0.097, so it
  // goes dark before the next shot. mFlashState lets each shot switch it on once.
  if (now() - shootStartTime < fireRate * kMuzzleFlashShare) {
    if (mFlashState) {
      flash->SetEnabled(true);
      mFlashState = false;
    }
  } else {
    flash->SetEnabled(false);
  }
}

void NPCAttack::Fire() {
  const GameManager& game = GameManager::Instance();
  // A blocked call leaves shotsFired as it was, so a running burst waits here instead of using up
  // its shots.
  if (game.IsPlayerDie || game.GameStoped) return;
  if (!reloading && !shooting) {
    FireOneShot();
    shootStartTime = now();
    shooting = true;
    // Clearing doneShooting is what lets OnFrame carry on the burst.
    doneShooting = false;
  } else if (shooting && now() - shootStartTime > fireRate) {
    shooting = false;
  } else if (reloading) {
    shooting = false;
  }
}

// Needs a valid AIComponent, which FireOneShot checks first. Within kCloseRange the aim is exact.
// Beyond it, with an inaccuracy of 0.5, an enemy target is missed by up to 0.5 on each axis, while
// a standing player is aimed at exactly 0.5 higher with a random offset on x and z.
glm::vec3 NPCAttack::AimPoint() {
  AI& ai = *AIComponent;
  const glm::vec3 seen = ai.lastVisibleTargetPosition;
  const float d = glm::distance(transform().position(), seen);
  engine::Random& random = engine().random();
  if (ai.TargetAIComponent) {
    if (d <= kCloseRange) return seen;
    return seen + glm::vec3(random.Range(-inaccuracy, inaccuracy), random.Range(-inaccuracy, inaccuracy),
                            random.Range(-inaccuracy, inaccuracy));
  }
  if (d <= kCloseRange) return seen;
  const engine::MovementController* walker = FPSWalker.Get();
  // A crouched or prone player gets a fixed offset along the world x axis instead of a random one.
  if (walker && (walker->crouched || walker->prone)) return seen + glm::vec3(inaccuracy, 0, 0);
  return seen + glm::vec3(random.Range(-inaccuracy, inaccuracy), inaccuracy, random.Range(-inaccuracy, inaccuracy));
}

void NPCAttack::FireOneShot() {
  AI* ai = AIComponent.Get();
  if (!ai) return;
  targetPos = AimPoint();
  rayOrigin = transform().position() + glm::vec3(0, ai->eyeHeight, 0);
  const glm::vec3 toTarget = targetPos - rayOrigin;
  const float length = glm::length(toTarget);
  // An aim point right at the ray's origin has no direction, and dividing by its zero length would
  // give invalid numbers.
  targetDir = length > 0 ? toTarget / length : transform().forward();
  if (muzzleFlashTransform && WeaponEffectsComponent)
    WeaponEffectsComponent->BulletTracers(targetDir, muzzleFlashTransform->transform.position(), -3, 0, false);
  hitObject = false;
  if (const auto* world = engine().GetSystem<engine::PhysicsWorld>())
    world->RaycastAll(rayOrigin, targetDir, hits, length, ai->searchMask, engine::QueryTriggers::Ignore);
  // Colliders of the shooter itself are skipped, since the ray starts inside its own body. The
  // loop stops at the first other hit, so one shot affects at most one object.
  for (const engine::RaycastHit& hit : hits) {
    if (ai->Owns(*hit.object)) continue;
    hitObject = true;
    ApplyHit(hit);
    break;
  }
  PlayFireSound();
  ++shotsFired;
  mFlashState = true;
  SetEnabled(true);
}

void NPCAttack::ApplyHit(const engine::RaycastHit& hit) {
  // The push is scaled by the physics step: with force 20 and a step of 0.02 seconds the divisor
  // is 2 and the impulse direction is multiplied by 10.
  if (hit.rigidbody)
    hit.rigidbody->AddForceAtPosition(targetDir * force / (engine().time().fixedDeltaTime * 100), hit.point);
  const int layer = hit.object->layer();
  // Hits on the player or the lean collider show no impact effect; DamageByLayer raises the damage
  // indicator for them instead.
  if (layer != kPlayerLayer && layer != kLeanLayer && WeaponEffectsComponent)
    WeaponEffectsComponent->ImpactEffect(hit.collider, hit.point, true, isMeleeAttack, hit.normal);
  DamageByLayer(hit);
}

void NPCAttack::DamageByLayer(const engine::RaycastHit& hit) {
  engine::SceneObject& o = *hit.object;
  // Rolled once per hit, so every receiver below gets the same amount; damage 10 gives a value
  // from 10 to 20.
  damageAmt = engine().random().Range(damage, 2 * damage);
  switch (o.layer()) {
  case kPropLayer: {
    if (auto* falling = o.GetComponent<engine::FallingProp>()) falling->ApplyDamage(damageAmt);
    // These three exclude one another in this order, whereas a FallingProp on the same object is
    // damaged in addition.
    if (auto* breakable = o.GetComponent<engine::BreakableProp>())
      breakable->ApplyDamage(damageAmt);
    else if (auto* explosive = o.GetComponent<engine::ExplosiveProp>())
      explosive->ApplyDamage(damageAmt);
    else if (auto* mine = o.GetComponent<engine::LandMine>())
      mine->ApplyDamage(damageAmt);
    break;
  }
  case kPlayerLayer:
  case kLeanLayer:
    // The player's own body learns who fired through the transform; the relay takes only the
    // amount. Both raise the indicator.
    if (auto* player = o.GetComponent<FPSPlayer>()) {
      player->ApplyDamage(damageAmt, &transform(), isMeleeAttack);
      ShowIndicator();
    }
    if (auto* relay = o.GetComponent<LeanHitRelay>()) {
      relay->ApplyDamage(damageAmt);
      ShowIndicator();
    }
    break;
  case kEnemyLayer: {
    const glm::vec3 from = transform().position();
    if (auto* health = o.GetComponent<CharacterDamage>())
      health->ApplyDamage(damageAmt, glm::vec3(0), from, &transform(), false, false, nullptr, nullptr, 0);
    if (auto* part = o.GetComponent<engine::BodyPartCollider>())
      part->ApplyDamage(damageAmt, glm::vec3(0), from, &transform(), false, false);
    break;
  }
  // Other layers take no damage, though the push and the impact effect have already been applied.
  default:
    break;
  }
}

void NPCAttack::PlayFireSound() {
  engine::AudioSource* source = aSource.Get();
  if (!source) return;
  source->clip = firesnd;
  // The pitch is only ever lowered: with fireFxRandPitch 0.86 it falls between 0.86 and 1.
  source->pitch = engine().random().Range(fireFxRandPitch, 1.f);
  if (source->volume > 0 && firesnd) source->PlayOneShot(firesnd, 1);
}

void NPCAttack::ShowIndicator() {
  // The search runs again only while the reference is empty, so a display that was destroyed is
  // looked up anew at the next hit.
  if (!indicator_) indicator_ = engine().FindObjectOfType<DamageIndicatorHud>();
  if (DamageIndicatorHud* hud = indicator_.Get()) hud->SetIndicator(object());
}

} // namespace enemies
