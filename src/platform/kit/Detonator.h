#pragma once
// Detonator: the part every explosive prop shares. It blows once, through the one blast helper,
// and is then removed; set off by another blast it waits a moment, so a row of barrels goes up
// one after another rather than in the same instant.
#include "platform/core/Component.h"
#include "platform/kit/DamageReceivers.h"
#include "platform/kit/Explosion.h"

namespace engine {

class Detonator : public Component, public ExplosionReceiver, public DamageableProp {
public:
  static constexpr float kChainDelay = 0.15f; // seconds

  ExplosionSpec blast;

  // Blows after `delay` seconds (at once for 0); a second call changes nothing.
  void Detonate(float delay = 0);
  bool detonated() const { return detonated_; }

private:
  void Blow();
  bool detonated_ = false;
};

} // namespace engine
