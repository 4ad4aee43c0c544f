/*
 * Flies a projectile one physics step at a time: gravity changes velocity_, the segment ahead is
 * raycast, and the projectile either advances or goes to Hit. Launch resets the stuck state, so
 * the same object can fly again. A hit leaves it stuck until stickTime has passed, or sends it
 * straight to Return.
 */
#include "platform/kit/ArrowProjectile.h"

#include "platform/core/Engine.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/kit/DamageReceivers.h"
#include "platform/kit/ObjectPool.h"
#include "platform/physics/PhysicsWorld.h"
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

// Starts at the object itself and walks up. The dynamic_cast lets T be an interface that a
// component implements.
template <typename T> T* InParents(SceneObject& o) {
  for (SceneObject* p = &o; p; p = p->parent())
    for (auto& c : p->components())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}
} // namespace

void ArrowProjectile::Launch(const glm::vec3& velocity) {
  velocity_ = velocity;
  flying_ = true;
  stuck_ = false;
  stuckAge_ = 0;
}

void ArrowProjectile::OnPhysicsStep() {
  const float dt = engine().time().deltaTime;
  if (stuck_) {
    stuckAge_ += dt;
    if (stuckAge_ >= stickTime) Return();
    return;
  }
  if (!flying_) return;
  velocity_.y -= kGravity * gravityScale * dt;
  const glm::vec3 step = velocity_ * dt;
  const float length = glm::length(step);
  // A zero step has no direction to cast along or to face, and the division below would fail.
  if (length <= 0) return;
  const glm::vec3 from = transform().position();
  RaycastHit hit;
  const PhysicsWorld* physics = engine().GetSystem<PhysicsWorld>();
  if (physics && physics->Raycast(from, step, hit, length, hitMask, QueryTriggers::Ignore)) {
    Hit(hit);
    return;
  }
  transform().SetPositionAndRotation(from + step, glm::quatLookAtLH(step / length, glm::vec3(0, 1, 0)));
}

void ArrowProjectile::Hit(const RaycastHit& hit) {
  flying_ = false;
  const glm::vec3 dir = glm::normalize(velocity_);
  if (explodeOnImpact) {
    // Just short of the surface, so the wall does not shield what is in front of it.
    Explode(engine(), hit.point - dir * 0.1f, blast, transform());
    Return();
    return;
  }
  const float dealt = damage + damageAddAmt;
  bool damaged = true;
  // The limb is tried first, because only it applies the head-shot multiplier; the parent search
  // would reach the person without it. The transform has not moved yet, so receivers get the
  // position from before this step, not the hit point.
  if (auto* part = hit.object->GetComponent<BodyPartCollider>())
    part->ApplyDamage(dealt, dir, transform().position(), &transform(), true, false);
  else if (auto* enemy = InParents<CharacterDamageReceiver>(*hit.object))
    enemy->ApplyDamage(dealt, dir, transform().position(), &transform(), true, false, nullptr, nullptr, 0);
  else if (auto* prop = hit.object->GetComponent<DamageableProp>())
    prop->ApplyDamage(dealt);
  else
    damaged = false;
  if (damaged) onDamagingHit.Fire();
  // What it hit may have broken and gone: nothing is left to stick in.
  if (!hit.object->activeInHierarchy()) {
    Return();
    return;
  }
  transform().SetPosition(hit.point);
  transform().SetParent(hit.transform, true);
  stuck_ = true;
  stuckAge_ = 0;
}

// Clearing both flags keeps later physics steps idle until the next Launch. Without a pool, or
// with poolIndex still -1, the object is only switched off.
void ArrowProjectile::Return() {
  stuck_ = false;
  flying_ = false;
  if (ObjectPool* pool = ObjectPool::Find(engine()); pool && poolIndex >= 0)
    pool->RecyclePooledObj(poolIndex, &object());
  else
    object().SetActive(false);
}

} // namespace engine
