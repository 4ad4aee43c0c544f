/*
 * Looks up the running engine's StoreSystem on every call and hands out its store by reference.
 */
#include "platform/store/StoreSystem.h"

#include "platform/core/Engine.h"

namespace engine {

PreferenceStore& Prefs() { return Engine::CurrentSystem<StoreSystem>().prefs(); }

} // namespace engine
