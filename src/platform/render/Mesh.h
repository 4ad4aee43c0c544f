#pragma once
// Mesh: triangles with normals and texture coordinates, and the built-in primitives.
// A renderer uploads a mesh once and again only after it changes (its version moves on).

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Vertex {
  glm::vec3 position{0};
  glm::vec3 normal{0, 1, 0};
  glm::vec2 uv{0};
};

// What a skinned mesh adds to each vertex, in a stream of its own so ordinary meshes stay lean:
// the bone it rides on (rigid: one bone, weight 1) and where it lay on its own part, which box-mapped
// textures and worn edges follow as they did on the part alone.
struct SkinVertex {
  glm::vec3 partPosition{0}; // metres in the part's own space
  glm::vec3 partNormal{0, 1, 0};
  glm::vec3 boxCenter{0}, boxHalf{0}; // the part's mesh box, in the part's space
  float bone = 0; // an index into the renderer's bones, as a float: every GL the game runs on reads it
};

struct Bounds {
  glm::vec3 min{0}, max{0};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
public:
  Mesh();
  Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);

  // The shared unit primitive of a type (box 1x1x1, sphere diameter 1, capsule 1x2x1, cylinder
  // 1x2x1, plane 10x10 facing up, quad 1x1 facing -Z), all centred on the origin.
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  // Fresh primitives of a given size.
  static std::shared_ptr<Mesh> Box(const glm::vec3& size);
  static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 24, int rings = 8);
  static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
  static std::shared_ptr<Mesh> Plane(float width, float depth);
  static std::shared_ptr<Mesh> Quad(float width, float height);
  // A cone along Y, cut at `topRadius` (0: pointed), with caps.
  static std::shared_ptr<Mesh> Cone(float bottomRadius, float topRadius, float height, int segments = 24);
  // A box of `size` whose twelve edges are cut at 45 degrees, `bevel` deep.
  static std::shared_ptr<Mesh> ChamferBox(const glm::vec3& size, float bevel);
  // A prism of `size` whose top slopes from the front (-Z) bottom edge to the back top edge.
  static std::shared_ptr<Mesh> Wedge(const glm::vec3& size);
  // The same shape stretched by `scale` per axis (normals kept perpendicular to the surface).
  static std::shared_ptr<Mesh> Scaled(const Mesh& mesh, const glm::vec3& scale);

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // Replaces the geometry (normals computed when `computeNormals`), bumping the version.
  void SetGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices, bool computeNormals = false);
  const Bounds& bounds() const { return bounds_; }
  // The skin stream, one entry a vertex; empty for an ordinary mesh (SetGeometry clears it).
  const std::vector<SkinVertex>& skin() const { return skin_; }
  void SetSkinnedGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::vector<SkinVertex> skin);

  // A number unique to this mesh, and one that changes whenever its geometry does.
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

private:
  void RecalculateBounds();

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<SkinVertex> skin_;
  Bounds bounds_;
  uint64_t id_;
  uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
