/*
 * Passes damage on to the FPSPlayer among the object's parents, or drops it if none is found.
 */
#include "enemies/LeanHitRelay.h"

#include "platform/core/SceneObject.h"
#include "player/FPSPlayer.h"

namespace enemies {

void LeanHitRelay::ApplyDamage(float damageAmt) {
  if (FPSPlayer* player = object().GetComponentInParent<FPSPlayer>()) player->ApplyDamage(damageAmt, nullptr, false);
}

} // namespace enemies
