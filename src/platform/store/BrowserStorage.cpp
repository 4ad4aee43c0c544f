#include "platform/store/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void PersistBrowserStorage() {
#ifdef __EMSCRIPTEN__
  // The page's outpostPersist (scripts/web/site/outpost.js) batches these into one IDBFS sync.
  EM_ASM({
    if (Module.outpostPersist) Module.outpostPersist();
  });
#endif
}

} // namespace engine
