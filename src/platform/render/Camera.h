#pragma once
// Camera: a view of the scene drawn into a part of the screen. It looks along its object's +Z
// with +Y up. The projection queries work without a renderer (the screen is then the size the
// render system was given, 1280x720 by default).
//
// Coordinates: viewport points run 0..1 across the camera's rect, origin bottom left; screen
// points are pixels of the whole screen, origin bottom left; z is the distance in front of the
// camera along its forward axis.

#include "platform/render/Ray.h"
#include "platform/render/RenderComponent.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

// Skybox clears to the scene's sky (RenderSettings::skybox), or to the background colour when
// there is none; DepthOnly keeps what earlier cameras drew (the first-person weapon's pass).
enum class CameraClear { Color, DepthOnly, Nothing, Skybox };

struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1; // normalised, origin bottom left
};

class Camera : public RenderComponent<Camera> {
public:
  float fieldOfView = 60; // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  ViewportRect rect; // the part of the screen it draws to
  float depth = 0;   // cameras draw in rising depth
  CameraClear clearFlags = CameraClear::Color;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1}; // the sky colour
  uint32_t cullingMask = 0xFFFFFFFFu;                // layers it draws

  // The first active camera tagged "MainCamera", else the first active camera, else nullptr.
  static Camera* Main(const Engine& engine);

  // Pixel size of the whole screen and of this camera's part of it.
  glm::ivec2 screenSize() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // Matrices in OpenGL's clip conventions (the view matrix turns +Z forward into -Z).
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  // World point to viewport / screen point (z: distance in front; negative behind the camera).
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // Viewport / screen point with z = distance in front to a world point.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  // The ray from the near plane through a viewport / screen point.
  Ray ViewportPointToRay(const glm::vec2& viewport) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;
};

} // namespace engine
