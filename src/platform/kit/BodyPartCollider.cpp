/*
 * Forwards a limb's hits to the enemy's damage receiver, and drops them when there is none.
 */
#include "platform/kit/BodyPartCollider.h"

namespace engine {

bool BodyPartCollider::behaviourEnabled() const {
  const CharacterDamageReceiver* e = enemy();
  return e && e->behaviourEnabled();
}

void BodyPartCollider::ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                                   Transform* attacker, bool isPlayer, bool isExplosion) {
  CharacterDamageReceiver* e = enemy();
  if (!e) return;
  // A player's 40 on a head becomes 4000; anyone else's stays 40.
  const float dealt = isHead() && isPlayer ? damage * kHeadShotMultiplier : damage;
  e->ApplyDamage(dealt, attackDir, attackerPos, attacker, isPlayer, isExplosion, headShot, body.Get(), force);
}

} // namespace engine
