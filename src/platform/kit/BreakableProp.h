#pragma once
// BreakableProp: a crate, a bottle, a fence board. It takes hits until its hit points run out,
// then leaves its broken pieces (a template, when set) and disappears.
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/kit/DamageReceivers.h"

namespace engine {

class BreakableProp : public Component, public ExplosionReceiver, public DamageableProp {
public:
  float hitPoints = 30;
  Template brokenTemplate; // spawned at the prop's pose when it breaks

  void ApplyDamage(float damage) override;
  void ApplyExplosionDamage(float damage, const glm::vec3&, Transform&) override { ApplyDamage(damage); }
  bool broken() const { return broken_; }

private:
  bool broken_ = false;
};

} // namespace engine
