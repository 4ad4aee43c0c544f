#pragma once
// ArrowProjectile: a projectile that flies on its own (bolts, arrows, launcher rounds). Each
// physics step it rays the segment it is about to cover, so it never passes through a thin
// wall; on a hit it hurts what it found and sticks there, or, as a launcher round, explodes.
#include "platform/core/Component.h"
#include "platform/core/Hooks.h"
#include "platform/kit/Explosion.h"
#include <glm/glm.hpp>

namespace engine {

struct RaycastHit;

// What projectiles hit: damageable props (0, 1), static world (10), enemies (13).
constexpr uint32_t kProjectileHitLayers = LayerBit(0) | LayerBit(1) | LayerBit(10) | LayerBit(13);

class ArrowProjectile : public Component {
public:
  float damage = 40;      // base damage
  float damageAddAmt = 0; // added by a longer draw
  float gravityScale = 1; // times 9.81 downward
  float stickTime = 10;   // seconds stuck before it goes back to the pool
  int poolIndex = -1;
  bool explodeOnImpact = false; // a launcher round
  ExplosionSpec blast;          // used when it explodes
  uint32_t hitMask = kProjectileHitLayers;
  Hooks<> onDamagingHit; // the player's hit marker listens here

  // Sends it off from where it is at this velocity.
  void Launch(const glm::vec3& velocity);
  bool stuck() const { return stuck_; }
  const glm::vec3& velocity() const { return velocity_; }

  void OnPhysicsStep() override;

private:
  void Hit(const RaycastHit& hit);
  void Return();

  glm::vec3 velocity_{0};
  bool flying_ = false;
  bool stuck_ = false;
  float stuckAge_ = 0;
};

} // namespace engine
