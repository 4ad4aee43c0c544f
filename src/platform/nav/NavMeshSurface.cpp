/*
 * Hands a baked mesh to the NavSystem while its component is active, and queues the bake in a
 * scene build. The build steps pass their results through one shared NavBakeJob without a lock, so
 * they rely on running in order: gather, bake, create.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

void NavMeshSurface::SetMesh(std::shared_ptr<NavMesh> mesh) {
  mesh_ = std::move(mesh);
  if (isActiveAndEnabled()) Install();
}

void NavMeshSurface::Install() {
  if (NavSystem* nav = engine().GetSystem<NavSystem>())
    nav->SetMesh(mesh_);
  else
    log::Warn("navigation: mesh surface on '{}' found no NavSystem", object().name());
}

void NavMeshSurface::OnActivate() { Install(); }

void NavMeshSurface::OnDeactivate() {
  NavSystem* nav = engine().GetSystem<NavSystem>();
  // Another surface may have installed its mesh since; only our own is taken out.
  if (nav && nav->mesh() == mesh_) nav->SetMesh(nullptr);
}

std::shared_ptr<NavBakeJob> AddNavMeshBake(SceneBuild& build, const NavBakeSettings& settings,
                                           std::filesystem::path cacheFolder, uint32_t layerMask) {
  auto job = std::make_shared<NavBakeJob>();
  // Scene objects are read on the main thread only; the worker sees a copy of the triangles.
  build.Then([job, layerMask](Scene& scene) { CollectStaticTriangles(scene, job->geometry, layerMask); });
  build.OnWorker(
      [job, settings, folder = std::move(cacheFolder)] {
        // A failed bake leaves this null; the object is still created, with a surface that has no
        // mesh.
        job->mesh = NavMesh::LoadOrBake(job->geometry, settings, folder, &job->progress);
      },
      [job](Scene& scene) { scene.CreateObject("NavMesh")->AddComponent<NavMeshSurface>()->SetMesh(job->mesh); });
  return job;
}

} // namespace engine
