/*
 * Counts the fuse by frame time, explodes where the grenade lies, then hands the object back to
 * the pool, or just deactivates it when there is no pool or no valid index.
 */
#include "platform/kit/GrenadeProjectile.h"

#include "platform/core/Engine.h"
#include "platform/kit/ObjectPool.h"
#include "platform/kit/PositionalAudio.h"
#include "platform/physics/Collision.h"

namespace engine {

namespace {
constexpr float kBounceSoundSpeed = 1.f; // slower knocks stay silent
} // namespace

void GrenadeProjectile::OnFrame() {
  age_ += engine().time().deltaTime;
  if (age_ < fuseTimeAmt) return;
  Explode(engine(), transform().position(), blast, transform());
  if (ObjectPool* pool = ObjectPool::Find(engine()); pool && poolIndex >= 0)
    pool->RecyclePooledObj(poolIndex, &object());
  else
    object().SetActive(false);
}

void GrenadeProjectile::OnCollisionEnter(const Collision& collision) {
  // The speed is that of the contact: a touch at 0.5 is silent, a landing at 4 clinks.
  if (glm::length(collision.relativeVelocity) > kBounceSoundSpeed)
    PositionalAudio::PlayClipAt(engine(), bounceSound, transform().position(), 0.8f, 1, 1, 1, 500);
}

} // namespace engine
