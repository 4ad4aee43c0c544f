/*
 * Passes a trigger on to an animator, dropping it silently when the animator is absent or
 * uninitialised.
 */
#include "platform/kit/ThirdPersonBody.h"

#include "platform/anim/Animator.h"

namespace engine {

void ThirdPersonBody::Trigger(const Ref<Animator>& animator, std::string_view trigger) {
  if (Animator* a = animator.Get(); a && a->isInitialized()) a->SetTrigger(trigger);
}

} // namespace engine
