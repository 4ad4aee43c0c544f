#pragma once
// The sky and the light of an environment. The sky material is the scene's
// RenderSettings::skybox, drawn by cameras that clear to the sky: a gradient from the zenith to
// the horizon and down to the ground colour, clouds that "_Rotation" turns (degrees about +Y),
// and the sun's disc where the first directional light comes from.

#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <string_view>

namespace engine {

class Light;
class RenderSystem;

// The sky material's named properties.
inline constexpr std::string_view kSkyZenithColor = "_ZenithColor";
inline constexpr std::string_view kSkyHorizonColor = "_HorizonColor";
inline constexpr std::string_view kSkyGroundColor = "_GroundColor";
inline constexpr std::string_view kSkySunColor = "_SunColor";
inline constexpr std::string_view kSkyCloudColor = "_CloudColor";
inline constexpr std::string_view kSkySunSize = "_SunSize"; // the disc's angular diameter, degrees
inline constexpr std::string_view kSkyClouds = "_Clouds";   // cloud cover, 0 to 1
inline constexpr std::string_view kSkyRotation = "_Rotation";

struct SkyLook {
  glm::vec4 zenith{0.3f, 0.5f, 0.82f, 1};
  glm::vec4 horizon{0.55f, 0.72f, 0.9f, 1};
  glm::vec4 ground{0.45f, 0.42f, 0.38f, 1};
  glm::vec4 sunColor{1, 0.93f, 0.78f, 1};
  glm::vec4 cloudColor{1, 1, 1, 1};
  float sunSize = 2.5f;
  float clouds = 0.35f;
};

// A sky material of that look, with the procedural cloud texture.
MaterialPtr MakeSkyMaterial(const SkyLook& look);

// The whole light of an environment: sky, sun, hemisphere ambient and fog to the horizon.
struct Atmosphere {
  SkyLook sky;
  glm::vec4 sunLight{1, 0.92f, 0.78f, 1};
  float sunIntensity = 1.15f;
  float sunElevation = 42; // degrees above the horizon
  float sunAzimuth = 35;   // degrees, clockwise from +Z seen from above
  glm::vec4 ambientSky{0.42f, 0.5f, 0.62f, 1};
  glm::vec4 ambientGround{0.36f, 0.32f, 0.26f, 1};
  float fogStart = 60;
  float fogEnd = 320;
};

// The house atmospheres by name: "desert", "village", "industrial"; nullptr for another name.
const Atmosphere* FindAtmosphere(std::string_view name);

// Sets the scene's ambient, fog (linear, to the sky's horizon colour) and sky to `atmosphere`,
// and turns and colours `sun` (a directional light) to match.
void ApplyAtmosphere(RenderSystem& render, Light& sun, const Atmosphere& atmosphere);

} // namespace engine
