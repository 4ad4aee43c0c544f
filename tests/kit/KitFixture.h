#pragma once
// A headless engine with the game's systems and the kit's scene singletons in place.
#include "support/HeadlessEngine.h"

#include "platform/core/Engine.h"
#include "platform/kit/ObjectPool.h"
#include "platform/render/MeshRenderer.h"
#include "platform/systems/GameSystems.h"

namespace kit_testing {

class KitFixture : public testing_support::HeadlessEngine {
protected:
  KitFixture() { engine::InstallSystems(engine, {}); }

  engine::ObjectPool& Pool() {
    if (!pool_) pool_ = Make("ObjectPool")->AddComponent<engine::ObjectPool>();
    return *pool_;
  }
  // A template of one small cube, registered `copies` times in the pool.
  int RegisterCubes(int copies, std::string name = "Cube") {
    engine::Template t{name, [name](engine::Scene& s) {
                         return engine::CreatePrimitive(s, engine::PrimitiveType::Box, glm::vec4(1), name);
                       }};
    return Pool().Register(t, copies);
  }

private:
  engine::ObjectPool* pool_ = nullptr;
};

} // namespace kit_testing
