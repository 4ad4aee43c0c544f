#pragma once
// ExplosiveProp: a fuel barrel or gas tank. Shots wear its hit points down; at none it explodes.
#include "platform/kit/Detonator.h"

namespace engine {

class ExplosiveProp : public Detonator {
public:
  float hitPoints = 20;

  void ApplyDamage(float damage) override;
  void ApplyExplosionDamage(float damage, const glm::vec3&, Transform&) override;

private:
  bool Wear(float damage);
};

} // namespace engine
