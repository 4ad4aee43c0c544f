/*
 * Counts damage down and breaks once: broken_ is set before the pieces spawn, so later hits are
 * ignored.
 */
#include "platform/kit/BreakableProp.h"

#include "platform/core/Engine.h"

namespace engine {

void BreakableProp::ApplyDamage(float damage) {
  if (broken_ || damage <= 0) return;
  hitPoints -= damage;
  if (hitPoints > 0) return;
  broken_ = true;
  if (brokenTemplate) engine().Spawn(brokenTemplate, transform().position(), transform().rotation());
  object().SetActive(false);
}

} // namespace engine
