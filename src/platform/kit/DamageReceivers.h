#pragma once
// What the kit's hits and blasts hand damage to, so enemies and the player plug in without the
// kit knowing them: an enemy's damage component takes aimed hits, anything a blast can hurt
// takes blast damage.
#include "platform/audio/AudioClip.h"
#include <glm/glm.hpp>

namespace engine {

class Rigidbody;
class Transform;

// An enemy's damage component, as body parts and projectiles reach it.
class CharacterDamageReceiver {
public:
  virtual void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos, Transform* attacker,
                           bool isPlayer, bool isExplosion, const AudioClipPtr& headShot, Rigidbody* hitBody,
                           float bodyForce) = 0;
  // Whether the enemy's behaviour controller runs (a dead or dormant enemy's does not).
  virtual bool behaviourEnabled() const = 0;
  // Whether the person fights on the player's side (the player's own fire leaves them alone).
  virtual bool teamMate() const { return false; }

protected:
  ~CharacterDamageReceiver() = default;
};

// Anything a blast hurts: props, the player, an enemy's root. `damage` has its fall-off applied.
class ExplosionReceiver {
public:
  virtual void ApplyExplosionDamage(float damage, const glm::vec3& blastPos, Transform& source) = 0;

protected:
  ~ExplosionReceiver() = default;
};

// A prop that aimed hits wear down (breakable, falling, explosive, mine).
class DamageableProp {
public:
  virtual void ApplyDamage(float damage) = 0;

protected:
  ~DamageableProp() = default;
};

} // namespace engine
