/*
 * Routes damage and trigger entry to Detonate: positive damage or a matching collider sets it off
 * at once, while positive explosion damage passes kChainDelay.
 */
#include "platform/kit/LandMine.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace engine {

namespace {
constexpr int kPlayerLayer = 11;
constexpr int kEnemyLayer = 13;

bool StepsOnMines(const SceneObject& o) {
  // The tag or either layer is enough.
  return o.CompareTag("Player") || o.layer() == kPlayerLayer || o.layer() == kEnemyLayer;
}
} // namespace

void LandMine::ApplyDamage(float damage) {
  if (damage > 0) Detonate();
}

void LandMine::ApplyExplosionDamage(float damage, const glm::vec3&, Transform&) {
  if (damage > 0) Detonate(kChainDelay);
}

void LandMine::OnTriggerEnter(Collider& other) {
  if (StepsOnMines(other.object())) Detonate();
}

} // namespace engine
