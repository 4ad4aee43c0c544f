/*
 * Holds a table of named atmospheres and writes one of them into the render settings and the sun.
 * A caller looks an entry up with FindAtmosphere and passes it to ApplyAtmosphere, which builds
 * the sky material through MakeSkyMaterial. The look is copied into material properties, so later
 * changes to the struct do not reach a sky already made.
 */
#include "platform/render/Sky.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderSystem.h"

namespace engine {

namespace {

// Entries name only the fields that differ from the defaults in Sky.h. Desert gives no sunAzimuth,
// for example, and so keeps 35.
struct NamedAtmosphere {
  std::string_view name;
  Atmosphere atmosphere;
};

// Desert camp: a high warm sun in a pale blue sky over sand. Village: a softer sky, green
// bounce from below. Industrial yard: a low hazy sun, grey sky, fog close in.
const NamedAtmosphere kAtmospheres[] = {
    {"desert",
     {.sky = {.zenith = {0.32f, 0.52f, 0.82f, 1},
              .horizon = {0.55f, 0.72f, 0.9f, 1},
              .ground = {0.62f, 0.55f, 0.42f, 1},
              .clouds = 0.2f},
      .sunLight = {1, 0.9f, 0.74f, 1},
      .sunIntensity = 1.2f,
      .sunElevation = 48,
      .ambientSky = {0.45f, 0.52f, 0.64f, 1},
      .ambientGround = {0.5f, 0.43f, 0.32f, 1},
      .fogStart = 80,
      .fogEnd = 380}},
    {"village",
     {.sky = {.zenith = {0.34f, 0.54f, 0.8f, 1},
              .horizon = {0.66f, 0.76f, 0.86f, 1},
              .ground = {0.4f, 0.44f, 0.32f, 1},
              .clouds = 0.45f},
      .sunLight = {1, 0.93f, 0.8f, 1},
      .sunIntensity = 1.1f,
      .sunElevation = 40,
      .sunAzimuth = 120,
      .ambientSky = {0.44f, 0.5f, 0.6f, 1},
      .ambientGround = {0.33f, 0.38f, 0.26f, 1},
      .fogStart = 60,
      .fogEnd = 300}},
    {"industrial",
     {.sky = {.zenith = {0.45f, 0.5f, 0.56f, 1},
              .horizon = {0.66f, 0.66f, 0.64f, 1},
              .ground = {0.45f, 0.44f, 0.42f, 1},
              .sunColor = {1, 0.86f, 0.7f, 1},
              .clouds = 0.6f},
      .sunLight = {1, 0.86f, 0.7f, 1},
      .sunIntensity = 1.0f,
      .sunElevation = 35,
      .sunAzimuth = -60,
      .ambientSky = {0.46f, 0.47f, 0.5f, 1},
      .ambientGround = {0.36f, 0.34f, 0.32f, 1},
      .fogStart = 30,
      .fogEnd = 200}},
};

} // namespace

MaterialPtr MakeSkyMaterial(const SkyLook& look) {
  // The result is dereferenced unchecked, so the recipes must keep one called "clouds".
  auto m = MakeMaterial(glm::vec4(1), ProceduralTexture(*FindTextureRecipe("clouds")));
  m->unlit = true;
  m->SetColor(kSkyZenithColor, look.zenith);
  m->SetColor(kSkyHorizonColor, look.horizon);
  m->SetColor(kSkyGroundColor, look.ground);
  m->SetColor(kSkySunColor, look.sunColor);
  m->SetColor(kSkyCloudColor, look.cloudColor);
  m->SetFloat(kSkySunSize, look.sunSize);
  m->SetFloat(kSkyClouds, look.clouds);
  m->SetFloat(kSkyRotation, 0);
  return m;
}

// The match is exact, including case. The pointer leads into the static table, so it stays valid
// and the caller must not free it.
const Atmosphere* FindAtmosphere(std::string_view name) {
  for (const NamedAtmosphere& a : kAtmospheres)
    if (a.name == name) return &a.atmosphere;
  return nullptr;
}

void ApplyAtmosphere(RenderSystem& render, Light& sun, const Atmosphere& a) {
  RenderSettings& s = render.settings();
  s.ambientMode = AmbientMode::Hemisphere;
  s.ambientSkyColor = a.ambientSky;
  s.ambientGroundColor = a.ambientGround;
  s.fog = true;
  s.fogMode = FogMode::Linear;
  // Fog in the horizon's colour lets far ground fade into the sky without a visible edge. With
  // desert's 80 to 380, linear fog is half way at 230.
  s.fogColor = a.sky.horizon;
  s.fogStartDistance = a.fogStart;
  s.fogEndDistance = a.fogEnd;
  // Each call makes a new material, so properties set on the previous skybox, such as its
  // rotation, are not carried over.
  s.skybox = MakeSkyMaterial(a.sky);
  sun.type = LightType::Directional;
  sun.color = a.sunLight;
  sun.intensity = a.sunIntensity;
  sun.transform().SetEulerAngles({a.sunElevation, a.sunAzimuth, 0});
}

} // namespace engine
