#pragma once
// Scene-wide drawing settings: the ambient light, the fog, the sky and the sun's shadows.

#include "platform/render/Material.h"

#include <glm/glm.hpp>

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };
// Flat: one ambient colour. Hemisphere: the sky colour from above blending into the ground
// colour from below, so shadowed sides are lit by the sky and undersides by the ground.
enum class AmbientMode { Flat, Hemisphere };

struct RenderSettings {
  AmbientMode ambientMode = AmbientMode::Flat;
  glm::vec4 ambientLight{0.25f, 0.25f, 0.28f, 1};      // flat
  glm::vec4 ambientSkyColor{0.42f, 0.48f, 0.58f, 1};   // hemisphere, from above
  glm::vec4 ambientGroundColor{0.3f, 0.27f, 0.22f, 1}; // hemisphere, from below
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStartDistance = 10; // linear
  float fogEndDistance = 200;  // linear
  float fogDensity = 0.01f;    // exponential
  // The sky drawn behind everything by cameras that clear to the sky (see Sky.h); none: they
  // clear to their background colour. Its float "_Rotation" turns it (degrees about +Y).
  MaterialPtr skybox;
  // The first directional light's shadow: one map fitted to the main camera's view out to
  // shadowDistance, filtered (PCF). Off draws no shadow pass at all.
  bool shadows = true;
  float shadowDistance = 40;   // metres from the main camera
  int shadowResolution = 2048; // texels on a side
  float shadowStrength = 1;    // 0: shadows not drawn darker, 1: the sun fully blocked
};

} // namespace engine
