#pragma once
// Light: a directional light (sun) shines along its object's +Z; a point light all around within
// `range`; a spot light along +Z within `spotAngle`. The forward renderer takes the directional
// lights first, then the point and spot lights nearest the camera, up to kMaxLights.

#include "platform/render/RenderComponent.h"

#include <glm/glm.hpp>

namespace engine {

enum class LightType { Directional, Point, Spot };

constexpr int kMaxLights = 8;

class Light : public RenderComponent<Light> {
public:
  LightType type = LightType::Directional;
  glm::vec4 color{1};
  float intensity = 1;
  float range = 10;     // point and spot
  float spotAngle = 30; // full cone, degrees
};

} // namespace engine
