#pragma once
// Triangle geometry in plain arrays: content meshes for MeshCollider and the input of a navigation bake.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices; // three per triangle, counter-clockwise seen from the solid's outside

  size_t triangleCount() const { return indices.size() / 3; }
  // Appends one triangle.
  void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  // Appends a box (12 triangles) of these half extents around `center`, mapped through `toWorld`.
  void AddBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::mat4& toWorld = glm::mat4(1));
  // Appends all of `other`, each vertex mapped through `toWorld`.
  void Append(const TriangleMesh& other, const glm::mat4& toWorld = glm::mat4(1));
};

} // namespace engine
