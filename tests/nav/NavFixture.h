#pragma once
// A 20 m floor with a wall across the middle (a gap at each end), baked into the NavSystem.

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/HeadlessEngine.h"

namespace testing_support {

// Floor top at y = 0; the wall spans x -0.5..0.5 and z -6..6, leaving gaps beyond |z| = 6.
inline void BuildArena(engine::Scene& scene) {
  auto box = [&](const char* name, glm::vec3 at, glm::vec3 size) {
    engine::SceneObject* o = scene.CreateObject(name);
    o->transform.SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
  };
  box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  box("Wall", {0, 1, 0}, {1, 2, 12});
}

// Counts the log lines of a block that mention "rebaking".
template <typename Fn> int RebakeLines(Fn&& fn) {
  testing::internal::CaptureStderr();
  fn();
  const std::string log = testing::internal::GetCapturedStderr();
  int n = 0;
  for (size_t at = log.find("rebaking"); at != std::string::npos; at = log.find("rebaking", at + 1)) ++n;
  return n;
}

class NavTest : public HeadlessEngine {
public:
  engine::PhysicsWorld& physics = engine.AddSystem<engine::PhysicsWorld>();
  engine::NavSystem& nav = engine.AddSystem<engine::NavSystem>();

  // The arena's static geometry, as a bake sees it.
  engine::TriangleMesh ArenaGeometry() {
    BuildArena(engine.activeScene());
    engine::TriangleMesh geometry;
    physics.CollectStaticTriangles(geometry);
    return geometry;
  }
  void BakeArena() { nav.SetMesh(engine::NavMesh::Bake(ArenaGeometry(), {})); }
  engine::NavAgent* Agent(glm::vec3 at) {
    engine::SceneObject* o = Make("Agent");
    o->transform.SetPosition(at);
    return o->AddComponent<engine::NavAgent>();
  }
};

} // namespace testing_support
