#pragma once
// LandMine: blows when the player or an enemy steps into its trigger, or when anything hurts it.
#include "platform/kit/Detonator.h"

namespace engine {

class LandMine : public Detonator {
public:
  void ApplyDamage(float damage) override;
  void ApplyExplosionDamage(float damage, const glm::vec3&, Transform&) override;
  void OnTriggerEnter(Collider& other) override;
};

} // namespace engine
