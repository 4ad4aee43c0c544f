#include "content/Scenes.h"

#include "content/StartupScene.h"
#include "platform/core/Engine.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
  engine.scenes().Register("Startup", BuildStartupScene);
}

} // namespace content
