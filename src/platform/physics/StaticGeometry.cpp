// Collider shapes as triangles: the input of a navigation bake, from a running or a loading scene.
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
// Points lie on the true surface, so the flat sides cut slightly inside it: halfway between two
// points 30 degrees apart the radius is about 0.97 of the real one.
constexpr int kRoundSegments = 12; // around a sphere or capsule
constexpr int kCapRings = 4;       // per hemisphere

// A sphere (halfCylinder 0) or an upright capsule around the origin of `toWorld`, as rings of quads.
void AddRound(TriangleMesh& out, float radius, float halfCylinder, const glm::mat4& toWorld) {
  std::vector<glm::vec3> ring, below;
  auto ringAt = [&](float y, float r, std::vector<glm::vec3>& dst) {
    dst.clear();
    // The first point is repeated at the end (13 points), so the quads can use j + 1 without
    // wrapping.
    for (int j = 0; j <= kRoundSegments; ++j) {
      const float a = 2 * std::numbers::pi_v<float> * j / kRoundSegments;
      dst.push_back(glm::vec3(toWorld * glm::vec4(r * std::cos(a), y, r * std::sin(a), 1)));
    }
  };
  bool first = true;
  for (int i = 0; i <= 2 * kCapRings + 1; ++i) {
    // Rings from the bottom pole to the top pole; the two middle rings bound the cylinder.
    const bool upper = i > kCapRings;
    // Rings 0 to 4 climb from -90 to 0 degrees and rings 5 to 9 from 0 to 90. Ring 2 has k = 2 and
    // lies at -45 degrees; ring 7 also has k = 2 and lies at +45. For a sphere, rings 4 and 5
    // coincide, and AddTriangle drops the empty band between them.
    const int k = upper ? i - kCapRings - 1 : i;
    const float phi = std::numbers::pi_v<float> / 2 * (static_cast<float>(k) / kCapRings) -
                      (upper ? 0 : std::numbers::pi_v<float> / 2);
    const float y = radius * std::sin(phi) + (upper ? halfCylinder : -halfCylinder);
    ringAt(y, radius * std::cos(phi), ring);
    if (!first)
      for (int j = 0; j < kRoundSegments; ++j) {
        // This corner order winds both triangles outward, like the faces of AddBox.
        out.AddTriangle(below[j], ring[j], below[j + 1]);
        out.AddTriangle(below[j + 1], ring[j], ring[j + 1]);
      }
    first = false;
    // The finished ring becomes the lower edge of the next band, and the older vector is reused.
    std::swap(ring, below);
  }
}

// Scale is left out on purpose: round shapes must stay round, so callers apply the scale to sizes
// and centres themselves.
glm::mat4 PoseMatrix(const Transform& t) {
  return glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
}

// An inactive object ends the walk for its whole branch, but one on an unwanted layer loses only
// its own colliders; its children are still visited.
void CollectFrom(const SceneObject& o, TriangleMesh& out, uint32_t layerMask) {
  if (!o.activeSelf()) return;
  if (LayerBit(o.layer()) & layerMask) {
    const Rigidbody* rb = o.GetComponent<Rigidbody>();
    std::vector<Collider*> colliders;
    o.GetComponents<Collider>(colliders);
    for (const Collider* c : colliders) {
      if (!c->enabled() || c->isTrigger() || c->shape() == ColliderShape::Mover) continue;
      // A body drives just the first collider on its object, so further colliders there still
      // count as static.
      if (rb && rb->enabled() && c == colliders.front()) continue; // driven by its body, not static
      AppendColliderTriangles(*c, out);
    }
  }
  for (int i = 0; i < o.transform.childCount(); ++i) CollectFrom(o.transform.GetChild(i)->object(), out, layerMask);
}
} // namespace

void TriangleMesh::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // The cross product's length is twice the triangle's area.
  if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) return; // degenerate: no area, no normal
  // Vertices are not shared between triangles: a box with 12 triangles adds 36 vertices.
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void TriangleMesh::AddBox(const glm::vec3& center, const glm::vec3& h, const glm::mat4& toWorld) {
  // Each face: outward normal n and tangents u, v with u x v = n, so triangles wind outward.
  static constexpr glm::vec3 kFaces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                             {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                             {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  auto at = [&](const glm::vec3& local) { return glm::vec3(toWorld * glm::vec4(center + local, 1)); };
  for (const auto& f : kFaces) {
    // Each product keeps one axis of the half extents. For h = (1, 2, 3) the +x face has n = (1,
    // 0, 0), u = (0, 2, 0), v = (0, 0, 3), so its corners run from (1, -2, -3) to (1, 2, 3). A
    // negative extent would break the outward winding.
    const glm::vec3 n = f[0] * h, u = f[1] * h, v = f[2] * h;
    const glm::vec3 a = at(n - u - v), b = at(n + u - v), c = at(n + u + v), d = at(n - u + v);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
  }
}

// Indices shift by the vertices already here: with 36 present, index 0 becomes 36. `other` must be
// a different mesh, since the loops grow the vectors they would be reading.
void TriangleMesh::Append(const TriangleMesh& other, const glm::mat4& toWorld) {
  const auto base = static_cast<uint32_t>(vertices.size());
  for (const glm::vec3& v : other.vertices) vertices.push_back(glm::vec3(toWorld * glm::vec4(v, 1)));
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

void AppendColliderTriangles(const Collider& c, TriangleMesh& out) {
  const Transform& t = c.transform();
  // Absolute values keep a mirrored object's sizes positive and its triangles wound outward.
  const glm::vec3 s = glm::abs(t.lossyScale());
  const glm::mat4 pose = PoseMatrix(t);
  switch (c.shape()) {
  case ColliderShape::Box:
    out.AddBox(c.center() * s, glm::abs(static_cast<const BoxCollider&>(c).size()) * 0.5f * s, pose);
    break;
  case ColliderShape::Sphere:
    AddRound(out, static_cast<const SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z}), 0,
             glm::translate(pose, c.center() * s));
    break;
  case ColliderShape::Capsule:
  // CollectFrom skips movers, so this case serves other callers.
  case ColliderShape::Mover: {
    const auto& cap = static_cast<const CapsuleCollider&>(c);
    const float r = cap.radius() * std::max(s.x, s.z);
    // The height includes both caps: height 2 and radius 0.5 leave a half cylinder of 0.5. A
    // capsule shorter than its two caps is clamped to 0 and becomes a sphere.
    AddRound(out, r, std::max(cap.height() * s.y * 0.5f - r, 0.f), glm::translate(pose, c.center() * s));
    break;
  }
  case ColliderShape::Mesh:
    // The scale is the rightmost factor, so vertices are scaled in local axes before they are
    // turned and moved. A collider with no mesh adds nothing.
    if (const auto& mesh = static_cast<const MeshCollider&>(c).mesh()) out.Append(*mesh, glm::scale(pose, s));
    break;
  }
}

// `out` is not cleared, so triangles from several scenes can be gathered in one mesh.
void CollectStaticTriangles(const Scene& scene, TriangleMesh& out, uint32_t layerMask) {
  for (const auto& root : scene.roots()) CollectFrom(*root, out, layerMask);
}

} // namespace engine
