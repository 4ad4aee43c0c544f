/*
 * Shots and blasts wear the same hit points: from 20, hits of 12 and 8 set it off, after
 * kChainDelay if the last was a blast.
 */
#include "platform/kit/ExplosiveProp.h"

namespace engine {

bool ExplosiveProp::Wear(float damage) {
  if (detonated() || damage <= 0) return false;
  hitPoints -= damage;
  return hitPoints <= 0;
}

void ExplosiveProp::ApplyDamage(float damage) {
  if (Wear(damage)) Detonate();
}

void ExplosiveProp::ApplyExplosionDamage(float damage, const glm::vec3&, Transform&) {
  if (Wear(damage)) Detonate(kChainDelay);
}

} // namespace engine
