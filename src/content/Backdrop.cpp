#include "content/Backdrop.h"

#include "content/EnvironmentBuilder.h"
#include "content/EnvironmentData.h"
#include "platform/render/Camera.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace content {

namespace {
constexpr std::string_view kBackdropPlace = "desert";
constexpr glm::vec3 kCameraPosition{0, 1.8f, 0}; // the menus' showcase stands in front of it, along +Z

// Turns and moves the place so that its first viewpoint stands at the menu camera, looking along +Z.
void BringViewToCamera(engine::SceneObject& place, const EnvironmentData& data) {
  if (data.views.empty()) return;
  const EnvironmentView& view = data.views.front();
  const glm::vec3 look = view.look - view.pos;
  const float yaw = std::atan2(look.x, look.z); // the view's heading from +Z
  const glm::quat turn = glm::angleAxis(-yaw, glm::vec3(0, 1, 0));
  place.transform.SetRotation(turn);
  place.transform.SetPosition(-(turn * glm::vec3(view.pos.x, 0, view.pos.z)));
}
} // namespace

bool BuildBackdrop(engine::SceneBuild& build) {
  engine::data::Result<EnvironmentData> place = LoadEnvironment(kBackdropPlace);
  if (!place) {
    build.Refuse(std::move(place.problems));
    return false;
  }
  engine::Scene& scene = build.scene();
  auto* camera = scene.CreateObject("MainCamera");
  camera->SetTag("MainCamera");
  auto* lens = camera->AddComponent<engine::Camera>();
  lens->clearFlags = engine::CameraClear::Skybox; // the place's sky
  lens->farClipPlane = 400;
  camera->transform.SetPosition(kCameraPosition);
  camera->transform.SetEulerAngles({3, 0, 0});
  // The place is moved before the scene runs, so its static batches and colliders form where it stands.
  BringViewToCamera(*BuildEnvironment(scene, *place), *place);
  return true;
}

} // namespace content
