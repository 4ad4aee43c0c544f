/*
 * Ramps a speed up or down each frame and turns the barrels by it; an unset weapon counts as not
 * firing.
 */
#include "platform/kit/BarrelSpin.h"

#include "platform/core/Engine.h"
#include "player/WeaponBehavior.h"

#include <algorithm>

namespace engine {

void BarrelSpin::OnFrame() {
  const float dt = engine().time().deltaTime;
  if (dt <= 0) return;
  const bool firing = weapon && weapon->shooting;
  // With the defaults, full speed takes 0.75 seconds and running down takes 2.
  speed_ = firing ? std::min(topSpeed, speed_ + spinUp * dt) : std::max(0.f, speed_ - spinDown * dt);
  if (speed_ > 0) transform().Rotate({0, 0, speed_ * dt});
}

} // namespace engine
