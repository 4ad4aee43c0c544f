/*
 * A test component that takes both kinds of damage and applies neither: direct hits are appended
 * to one list and blasts to another, in call order, so a test can count them and read back what
 * the caller passed.
 */
#pragma once
// Stands in for an enemy's damage component (and anything a blast hurts), recording each call.
#include "platform/core/Component.h"
#include "platform/kit/DamageReceivers.h"
#include "platform/physics/Rigidbody.h"

#include <vector>

namespace kit_testing {

class TargetDummy : public engine::Component, public engine::CharacterDamageReceiver, public engine::ExplosionReceiver {
public:
  struct Hit {
    float damage;
    bool isPlayer;
    engine::AudioClipPtr headShot;
    engine::Rigidbody* body;
    float force;
  };
  std::vector<Hit> hits;
  std::vector<float> blasts;
  // Only behaviourEnabled() reads this; clearing it makes the dummy report a disabled behaviour
  // while hits are still recorded.
  bool aiEnabled = true;

  void ApplyDamage(float damage, const glm::vec3&, const glm::vec3&, engine::Transform*, bool isPlayer, bool,
                   const engine::AudioClipPtr& headShot, engine::Rigidbody* hitBody, float bodyForce) override {
    hits.push_back({damage, isPlayer, headShot, hitBody, bodyForce});
  }
  bool behaviourEnabled() const override { return aiEnabled; }
  void ApplyExplosionDamage(float damage, const glm::vec3&, engine::Transform&) override { blasts.push_back(damage); }
};

} // namespace kit_testing
