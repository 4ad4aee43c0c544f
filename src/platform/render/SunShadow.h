#pragma once
// Fitting the sun's shadow map to a camera's view (internal to render): one map around the
// sphere that holds the view out to the shadow distance, so its size does not change as the
// camera turns, moved in whole texels so edges do not crawl as it walks.

#include <glm/glm.hpp>

namespace engine {

class Camera;

struct SunShadowFit {
  glm::mat4 viewProjection{1}; // world to the map's clip space (casters up to kCasterReach sunward)
  float texelMetres = 0;
};

// Casters this far towards the sun beyond the fitted sphere still throw their shadow into it.
constexpr float kCasterReach = 60;

// `sunDirection` is the way the light travels.
SunShadowFit FitSunShadow(const Camera& camera, const glm::vec3& sunDirection, float distance, int resolution);

} // namespace engine
