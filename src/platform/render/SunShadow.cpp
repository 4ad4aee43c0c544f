#include "platform/render/SunShadow.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

SunShadowFit FitSunShadow(const Camera& camera, const glm::vec3& sunDirection, float distance, int resolution) {
  const Transform& t = camera.transform();
  const glm::vec3 position = t.position(), forward = t.forward();
  const float nearDistance = camera.nearClipPlane;
  const float farDistance = std::max(std::min(camera.farClipPlane, distance), nearDistance + 0.01f);
  // The sphere through the slice's far corners, centred on the view axis: its radius depends on
  // the field of view and the distances only.
  const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float farHalfDiagonal2 =
      farDistance * farDistance * tanHalf * tanHalf * (1 + camera.aspect() * camera.aspect());
  const float nearHalfDiagonal2 =
      nearDistance * nearDistance * tanHalf * tanHalf * (1 + camera.aspect() * camera.aspect());
  // Equal distance to a near and a far corner: z^2 + ... solved along the axis, kept inside the slice.
  float z = (farDistance * farDistance + farHalfDiagonal2 - nearDistance * nearDistance - nearHalfDiagonal2) /
            (2 * (farDistance - nearDistance));
  z = glm::clamp(z, nearDistance, farDistance);
  const float radius = std::sqrt((farDistance - z) * (farDistance - z) + farHalfDiagonal2);

  const glm::vec3 light = glm::normalize(sunDirection);
  const glm::vec3 up = std::abs(light.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const float texel = 2 * radius / static_cast<float>(std::max(resolution, 1));
  // Snap the centre to the texel grid of the light's view, so the map moves in whole texels.
  const glm::mat4 axes = glm::lookAt(glm::vec3(0), light, up);
  glm::vec3 centre = glm::vec3(axes * glm::vec4(position + forward * z, 1));
  centre = glm::vec3(glm::floor(glm::vec2(centre) / texel) * texel, centre.z);
  centre = glm::vec3(glm::inverse(axes) * glm::vec4(centre, 1));

  const glm::vec3 eye = centre - light * (radius + kCasterReach);
  const glm::mat4 view = glm::lookAt(eye, centre, up);
  const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.f, 2 * radius + kCasterReach);
  return {projection * view, texel};
}

} // namespace engine
