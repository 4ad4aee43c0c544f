#pragma once
// LeanHitRelay: on the player's lean collider, which enemies can hit while the player leans out
// from cover; it hands the damage to the player, with no attacker (so it is never blocked).

#include "platform/core/Component.h"

namespace enemies {

class LeanHitRelay : public engine::Component {
public:
  void ApplyDamage(float damageAmt);
};

} // namespace enemies
