#pragma once
// A half-line: where it starts and which way it goes (direction is unit length).

#include <glm/glm.hpp>

namespace engine {

struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};

  // The point `distance` along the ray.
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
