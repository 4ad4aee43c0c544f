/*
 * Registers the scene that shows one place on its own. Registration itself only makes sure that
 * physics and navigation exist and stores the name and cache folder; the place's data is read
 * inside the stored function, so a bad file refuses the scene being built and leaves the
 * registration standing. A good place is added first, then a tagged main camera whose tour takes
 * its viewpoints.
 */
#include "content/EnvironmentViewScene.h"

#include "content/EnvironmentBuilder.h"
#include "content/EnvironmentTour.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace content {

void RegisterEnvironmentView(engine::Engine& engine, std::string name, std::filesystem::path cacheFolder) {
  // A place needs its colliders and its navmesh to stand up; the game's systems serve when present.
  if (!engine.GetSystem<engine::PhysicsWorld>()) engine.AddSystem<engine::PhysicsWorld>();
  if (!engine.GetSystem<engine::NavSystem>()) engine.AddSystem<engine::NavSystem>();
  engine.scenes().Register(kEnvironmentViewScene,
                           [name = std::move(name), cacheFolder = std::move(cacheFolder)](engine::SceneBuild& build) {
                             engine::data::Result<EnvironmentData> env = LoadEnvironment(name);
                             // Checked before the first object is created, so a refused build
                             // leaves the scene empty.
                             if (!env) {
                               build.Refuse(std::move(env.problems));
                               return;
                             }
                             AddEnvironment(build, *env, cacheFolder);
                             auto* camera = build.scene().CreateObject("MainCamera");
                             camera->SetTag("MainCamera");
                             auto* lens = camera->AddComponent<engine::Camera>();
                             lens->clearFlags = engine::CameraClear::Skybox;
                             lens->fieldOfView = 65;
                             camera->AddComponent<EnvironmentTour>()->views = env->views;
                           });
}

} // namespace content
