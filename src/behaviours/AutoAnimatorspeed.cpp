/*
 * Looks up the animator on activation if none is set, then applies the speed from a delayed
 * sequence.
 */
#include "behaviours/AutoAnimatorspeed.h"

#include "platform/core/SceneObject.h"

void AutoAnimatorspeed::OnActivate() {
  if (!animator) animator = object().GetComponent<engine::Animator>();
  StartSequence("SetSpeedLater", SetSpeedLater());
}

engine::Sequence AutoAnimatorspeed::SetSpeedLater() {
  co_await engine::Wait(startDelay);
  if (engine::Animator* a = animator.Get()) a->speed = animSpeed;
}
