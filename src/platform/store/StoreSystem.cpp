#include "platform/store/StoreSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

PreferenceStore& Prefs() {
  Engine* engine = Engine::Current();
  if (!engine) {
    // Outside any engine (a tool, say): one process-wide memory store.
    static PreferenceStore detached;
    return detached;
  }
  if (auto* system = engine->GetSystem<StoreSystem>()) return system->prefs();
  log::Warn("no preference store was set up; keeping preferences in memory");
  return engine->AddSystem<StoreSystem>().prefs();
}

} // namespace engine
