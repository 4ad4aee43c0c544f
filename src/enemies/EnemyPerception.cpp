// How an enemy notices its target: it sees it (a clear line from its eyes to the target point,
// within its attack range), it hears the player's gunfire (within its listen range, unless the
// weapon is silenced), or it hears another enemy it hunts fire while out of sight. A calm enemy
// does not see a player standing behind it, who then counts as behind it (the backstab).

#include "enemies/AI.h"

#include "platform/core/Engine.h"
#include "platform/kit/MovementController.h"
#include "platform/kit/WeaponInventory.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/WeaponBehavior.h"

#include <algorithm>
#include <cmath>

namespace enemies {

namespace {

constexpr float kHearingAfterDrop = 2.5f; // a dropped carried object masks shots this long
constexpr float kShotHeardFor = 2;        // a shot is heard this long after it was fired
constexpr float kLeanDistance = 2;        // closer than this the lean point is not aimed at
constexpr float kLeanThreshold = 0.1f;
constexpr float kBehindDot = -0.45f; // about 117 degrees off the facing

// The held weapon's silencer, once weapons carry one.
template <typename Weapon> bool Silenced(const Weapon& w) {
  if constexpr (requires { w.silentShots; })
    return w.silentShots;
  else
    return false;
}

bool IsBelow(const engine::SceneObject& object, const engine::SceneObject& root) {
  for (const engine::SceneObject* o = &object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

} // namespace

void AI::CanSeeTarget() {
  const engine::FrameWorkScope thinking = ThinkingTime(); // the sight rays
  const float t = now();
  if (t < spawnTime) return;
  // A target that has died or left the scene is dropped.
  if ((TargetAIComponent && !TargetAIComponent->enabled()) || (target && !target->activeInHierarchy())) {
    ResetTarget();
    return;
  }
  engine::MovementController* walker = FPSWalker.Get();
  if (hostileToPlayer() && hasPlayerCapsule() && playerTransform) {
    const float bodyHeight = playerCapsuleHeight() * 0.25f;
    const glm::vec3 body = playerTransform->transform.position() + upVec * bodyHeight;
    const float d = glm::distance(eyePoint(), body);
    if (huntPlayer) {
      target = playerTransform;
      targetEyeHeight = bodyHeight;
    }
    // Hearing the player's gunfire.
    if (!heardPlayer && !huntPlayer && t - walker->dropTime > kHearingAfterDrop && d < listenRange &&
        (!target || targetIsPlayerBody() || targetIsLeanPoint()) && PlayerWeaponsComponent) {
      if (WeaponBehavior* weapon = PlayerWeaponsComponent->CurrentWeaponBehaviorComponent.Get()) {
        WeaponBehaviorComponent = weapon;
        if (t < weapon->shootStartTime + kShotHeardFor && !Silenced(*weapon)) {
          if (targetIsLeanPoint()) {
            targetEyeHeight = 0;
          } else {
            target = playerTransform;
            targetEyeHeight = bodyHeight;
          }
          TargetAIComponent.Reset();
          pursueTarget = true;
          // A heard shot draws the enemy out to twice its distance; it never shrinks the ranges.
          if (d < attackRangeAmt) {
            attackRangeAmt = std::max(attackRangeAmt, 2 * d);
            attackRange = std::max(attackRange, 2 * d);
          }
          timeout = t + kSearchTime;
          heardPlayer = true;
          return;
        }
      }
    }
    // A leaning player is aimed at through the lean point.
    if (d < attackRangeAmt && walker->leanObj) {
      const bool leaning = std::fabs(walker->leanAmt) > kLeanThreshold;
      if (d > kLeanDistance && leaning && targetIsPlayerBody() && (t < attackedTime + kAttackedWindow || heardPlayer)) {
        target = walker->leanObj;
        targetEyeHeight = 0;
      }
      if ((d < kLeanDistance || !leaning) && targetIsLeanPoint()) {
        target = playerTransform;
        targetEyeHeight = bodyHeight;
      }
    }
  }
  // The line of sight.
  const bool playerTarget = targetIsPlayerBody() || targetIsLeanPoint();
  if (!playerTarget && !targetIsLiveEnemy()) {
    targetVisible = false;
    return;
  }
  const glm::vec3 eye = eyePoint();
  targetPos = targetPoint();
  targetDistance = glm::distance(eye, targetPos);
  targetDirection = targetDistance > 0 ? (targetPos - eye) / targetDistance : glm::vec3(0, 0, 1);
  if (targetDistance > attackRangeAmt) {
    sightBlocked = true;
    targetVisible = false;
    return;
  }
  if (const auto* world = engine().GetSystem<engine::PhysicsWorld>())
    world->RaycastAll(eye, targetDirection, hits, targetDistance, searchMask, engine::QueryTriggers::Ignore);
  else
    hits.clear();
  sightBlocked = false;
  const bool calm = !huntPlayer && t > timeout && t > attackedTime + kAttackedWindow;
  if (calm && targetIsPlayerBody() && !heardPlayer && walker && !walker->sprintActive &&
      glm::dot(targetDirection, transform().forward()) < kBehindDot) {
    sightBlocked = true;
    playerIsBehind = true;
    targetVisible = false;
    return;
  }
  playerIsBehind = false;
  const engine::SceneObject* targetObject = target.Get();
  const engine::Collider* playerCapsule = walker ? walker->capsule.Get() : nullptr;
  const engine::Collider* leanCollider = walker ? walker->leanCol.Get() : nullptr;
  for (const engine::RaycastHit& hit : hits) {
    const bool onTarget = IsBelow(*hit.object, *targetObject);
    if (!onTarget && !Owns(*hit.object)) {
      sightBlocked = true;
      break;
    }
    // A team mate the player has not attacked does not see (nor shoot) through the player.
    const bool onPlayer = hit.collider == playerCapsule || (leanCollider && hit.collider == leanCollider);
    if (onPlayer && factionNum == 1 && !playerAttacked) {
      sightBlocked = true;
      break;
    }
    if (onTarget) {
      attackHit = hit;
      break;
    }
  }
  if (!sightBlocked) {
    targetVisible = true;
    pursueTarget = targetIsLeanPoint();
    return;
  }
  targetVisible = false;
  const AI* other = TargetAIComponent.Get();
  if (other && !huntPlayer && t < other->attackTime &&
      glm::distance(transform().position(), other->transform().position()) < listenRange) {
    timeout = t + kSearchTime;
    heardTarget = true;
  }
}

void AI::SearchTarget(const glm::vec3&) {
  if (!attackFinished) return;
  if (!targetIsPlayerBody() && !targetIsLeanPoint() && !targetIsLiveEnemy()) {
    timeout = 0;
    damaged = false;
    return;
  }
  if (huntPlayer) return;
  speedAmt = runSpeed;
  TravelToPoint(target->transform.position());
}

} // namespace enemies
