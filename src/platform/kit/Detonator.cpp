/*
 * Sets the blast off once: the latch closes before any delay or blast, so damage arriving
 * meanwhile, even from its own explosion, starts no second one.
 */
#include "platform/kit/Detonator.h"

#include "platform/core/Engine.h"

namespace engine {

void Detonator::Detonate(float delay) {
  if (detonated_) return;
  detonated_ = true;
  if (delay > 0)
    Schedule("Detonate", delay, [this] { Blow(); });
  else
    Blow();
}

void Detonator::Blow() {
  Explode(engine(), transform().position(), blast, transform());
  engine().Destroy(&object());
}

} // namespace engine
