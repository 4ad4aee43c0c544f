#pragma once
// NavMeshSurface: a scene's baked navigation mesh. While active it is the NavSystem's mesh.

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Layers.h"

#include <atomic>
#include <filesystem>
#include <memory>

namespace engine {

class NavMeshSurface final : public Component {
public:
  const std::shared_ptr<NavMesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<NavMesh> mesh);

  void OnActivate() override;
  void OnDeactivate() override;

private:
  void Install();
  std::shared_ptr<NavMesh> mesh_;
};

// A bake under way in a scene build; `progress` rises from 0 to 1 on the worker.
struct NavBakeJob {
  TriangleMesh geometry;
  std::shared_ptr<NavMesh> mesh;
  std::atomic<float> progress{0};
};

// Adds the navigation bake to a scene build: the static colliders' triangles are gathered on the
// main thread once the builder has run, the mesh is read from `cacheFolder` or baked on a worker
// thread, and an object "NavMesh" with a NavMeshSurface holding it joins the scene.
std::shared_ptr<NavBakeJob> AddNavMeshBake(SceneBuild& build, const NavBakeSettings& settings,
                                           std::filesystem::path cacheFolder, uint32_t layerMask = kAllLayers);

} // namespace engine
