#pragma once
// Scene-wide drawing settings: the ambient light and the fog.

#include <glm/glm.hpp>

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  glm::vec4 ambientLight{0.25f, 0.25f, 0.28f, 1};
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStartDistance = 10; // linear
  float fogEndDistance = 200;  // linear
  float fogDensity = 0.01f;    // exponential
};

} // namespace engine
