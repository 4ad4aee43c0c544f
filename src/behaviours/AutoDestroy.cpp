/*
 * Leaves the wait to the engine's delayed destroy, with the target chosen at activation.
 */
#include "behaviours/AutoDestroy.h"

#include "platform/core/Engine.h"

void AutoDestroy::OnActivate() { engine().Destroy(disablObject ? disablObject.Get() : &object(), disableDelay); }
