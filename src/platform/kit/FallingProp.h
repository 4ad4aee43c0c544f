#pragma once
// FallingProp: something held up until hit (a hanging sign, a loose beam). The first damage
// lets its kinematic body fall under gravity.
#include "platform/core/Component.h"
#include "platform/kit/DamageReceivers.h"

namespace engine {

class FallingProp : public Component, public ExplosionReceiver, public DamageableProp {
public:
  void ApplyDamage(float damage) override;
  void ApplyExplosionDamage(float damage, const glm::vec3&, Transform&) override { ApplyDamage(damage); }
  bool fallen() const { return fallen_; }

private:
  bool fallen_ = false;
};

} // namespace engine
