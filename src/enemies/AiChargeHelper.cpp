/*
 * Hands the enemy that owns a "Flesh" collider new orders on contact: the body part leads to its
 * owner's AI, whose fields are overwritten, and the trigger's collider is then switched off.
 */
#include "enemies/AiChargeHelper.h"

#include "enemies/AI.h"
#include "platform/core/SceneObject.h"
#include "platform/kit/BodyPartCollider.h"
#include "platform/physics/Collider.h"

namespace enemies {

void AiChargeHelper::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.object();
  if (!o.CompareTag("Flesh")) return;
  const auto* part = o.GetComponent<engine::BodyPartCollider>();
  engine::SceneObject* owner = part ? part->owner.Get() : nullptr;
  AI* ai = owner ? owner->GetComponent<AI>() : nullptr;
  if (!ai || !ai->enabled() || ai->huntPlayer) return;
  // Reset first, so that nothing it clears can undo the orders written next.
  ai->ResetTarget2();
  ai->huntPlayer = huntPlayer;
  ai->walkOnPatrol = walkOnPatrol;
  ai->standWatch = StandWatch;
  if (heared) ai->listenRange = listenRange;
  if (auto* own = object().GetComponent<engine::Collider>()) own->SetEnabled(false);
}

} // namespace enemies
