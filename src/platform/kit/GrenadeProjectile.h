#pragma once
// GrenadeProjectile: a thrown grenade from the pool. It bounces on its body, clinks when it
// lands, and at the end of its fuse blows through the blast helper and goes back to the pool.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/kit/Explosion.h"
#include "platform/kit/ObjectPool.h"

namespace engine {

class GrenadeProjectile : public Component, public PooledObject {
public:
  float fuseTimeAmt = 3; // seconds from the throw, set by the thrower
  int poolIndex = -1;    // where it goes back
  ExplosionSpec blast{.radius = 7, .damage = 200, .force = 15, .upwards = 1};
  AudioClipPtr bounceSound;

  float age() const { return age_; }

  void OnActivate() override { age_ = 0; }
  void OnPoolReuse() override { age_ = 0; }
  void OnFrame() override;
  void OnCollisionEnter(const Collision& collision) override;

private:
  float age_ = 0;
};

} // namespace engine
