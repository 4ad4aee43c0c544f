/*
 * Sets up a second camera that draws one layer over the world camera's picture, on cleared depth.
 */
#include "platform/render/FirstPersonView.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace engine {

Camera* AddFirstPersonCamera(Camera& world, float fieldOfView) {
  constexpr uint32_t kLayerBit = 1u << kFirstPersonLayer;
  world.cullingMask &= ~kLayerBit;
  SceneObject* o = world.object().CreateChild("FirstPersonCamera");
  auto* camera = o->AddComponent<Camera>();
  camera->fieldOfView = fieldOfView;
  camera->nearClipPlane = 0.01f;
  camera->farClipPlane = 20;
  // Copied once: later changes to the world camera's rect or depth do not reach this one.
  camera->rect = world.rect;
  camera->depth = world.depth + 1;
  camera->clearFlags = CameraClear::DepthOnly;
  camera->cullingMask = kLayerBit;
  return camera;
}

} // namespace engine
