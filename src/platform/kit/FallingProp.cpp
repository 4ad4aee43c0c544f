/*
 * The first positive damage frees the body; without a Rigidbody the prop does not count as fallen,
 * so a later hit tries again.
 */
#include "platform/kit/FallingProp.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void FallingProp::ApplyDamage(float damage) {
  if (fallen_ || damage <= 0) return;
  Rigidbody* body = object().GetComponent<Rigidbody>();
  if (!body) return;
  fallen_ = true;
  body->SetKinematic(false);
  body->SetUseGravity(true);
  body->WakeUp();
}

} // namespace engine
