/*
 * Converts between world, viewport and screen space for one camera and builds its matrices. World
 * points go through the view and projection matrices to the viewport; the way back skips the
 * matrices and scales the offset from LocalDirection by the distance. Screen conversions pass
 * through the viewport, shifting by the camera's rect and scaling by its pixel size. Aspect,
 * matrices and rays are worked out afresh from the fields and the transform at each call, so
 * nothing needs refreshing after a change.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
// Camera-space offset of a viewport point at distance 1 in front.
glm::vec3 LocalDirection(const Camera& c, const glm::vec2& viewport) {
  const float t = std::tan(glm::radians(c.fieldOfView) * 0.5f);
  const glm::vec2 ndc = viewport * 2.f - 1.f;
  // At 60 degrees t is about 0.577; with an aspect of 16:9 the viewport point (1, 0.5) gives
  // (1.03, 0, 1).
  return {ndc.x * t * c.aspect(), ndc.y * t, 1};
}
} // namespace

Camera* Camera::Main(const Engine& engine) {
  if (SceneObject* o = engine.FindWithTag("MainCamera"))
    if (Camera* c = o->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
  return engine.FindObjectOfType<Camera>();
}

glm::ivec2 Camera::screenSize() const { return ScreenSize(engine()); }
int Camera::pixelWidth() const {
  // At least one pixel, so aspect() and ScreenToViewportPoint never divide by zero.
  return std::max(1, static_cast<int>(rect.width * static_cast<float>(screenSize().x)));
}
int Camera::pixelHeight() const {
  return std::max(1, static_cast<int>(rect.height * static_cast<float>(screenSize().y)));
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::viewMatrix() const {
  const glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  // The flip comes after the inverse: a point 5 ahead gets z = -5, which the projection turns into
  // w = 5.
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 clip = viewProjectionMatrix() * glm::vec4(world, 1);
  // A point level with the camera has no projection; the viewport's centre with z 0 stands in.
  if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, 0};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {ndc * 0.5f + 0.5f, clip.w};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  return transform().position() + transform().rotation() * (LocalDirection(*this, glm::vec2(viewport)) * viewport.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  const glm::vec2 size = screenSize();
  const glm::vec2 origin = glm::vec2(rect.x, rect.y) * size;
  return {(glm::vec2(screen) - origin) / glm::vec2(pixelWidth(), pixelHeight()), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  const glm::vec2 size = screenSize();
  const glm::vec2 origin = glm::vec2(rect.x, rect.y) * size;
  return {origin + glm::vec2(viewport) * glm::vec2(pixelWidth(), pixelHeight()), viewport.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::vec3 local = LocalDirection(*this, viewport);
  const glm::quat rotation = transform().rotation();
  // local has z = 1, so this factor puts the start on the near plane itself.
  return {transform().position() + rotation * (local * nearClipPlane), glm::normalize(rotation * local)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  return ViewportPointToRay(glm::vec2(ScreenToViewportPoint(glm::vec3(screen, 0))));
}

} // namespace engine
