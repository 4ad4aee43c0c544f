/*
 * Hands the delayed removal to the engine on its first frame.
 */
#include "enemies/Destroy_Ragdoll.h"

#include "platform/core/Engine.h"

namespace enemies {

void Destroy_Ragdoll::OnFirstFrame() { engine().Destroy(&object(), time); }

} // namespace enemies
