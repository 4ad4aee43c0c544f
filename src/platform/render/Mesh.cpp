/*
 * Builds indexed triangle meshes and records when their geometry changes. Round shapes describe a
 * profile that Lathe revolves into a grid of vertices, while flat-sided ones give each face its
 * own vertices. Both pass their triangles through AddOutwardTriangle, which settles the winding
 * from the vertex normals, so vertices must be complete before their triangles are added. New
 * geometry also gets new bounds, and SetGeometry raises the version, so the id and version
 * together tell a cache whether its copy is current.
 */
#include "platform/render/Mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <atomic>

namespace engine {

namespace {

// Ids start at 1, which leaves 0 free to stand for no mesh, and the atomic counter keeps them
// unique across threads.
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

// Triangles face outward: the winding is fixed against the vertex normals, so the generators
// below never have to get it right by hand.
void AddOutwardTriangle(std::vector<uint32_t>& indices, const std::vector<Vertex>& v, uint32_t a, uint32_t b,
                        uint32_t c) {
  // The cross product points to the side from which a, b, c run counter-clockwise. If it opposes
  // the summed normals, swapping b and c turns the triangle over.
  const glm::vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
  const glm::vec3 outward = v[a].normal + v[b].normal + v[c].normal;
  if (glm::dot(n, outward) < 0) std::swap(b, c);
  indices.insert(indices.end(), {a, b, c});
}

// One point of a profile revolved around the Y axis; `newStrip` starts a separate band there.
struct ProfilePoint {
  float radius, y;
  glm::vec2 normal; // (radial, up)
  float v;          // texture row
  bool newStrip = false;
};

std::shared_ptr<Mesh> Lathe(const std::vector<ProfilePoint>& profile, int segments) {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  // The seam is stored twice, at angle 0 and at the full turn, because its texture coordinate must
  // be 0 on one copy and 1 on the other. 24 segments therefore make 25 columns.
  const int columns = segments + 1;
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= segments; ++s) {
      const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 dir(std::sin(a), 0, std::cos(a));
      vertices.push_back({dir * p.radius + glm::vec3(0, p.y, 0),
                          glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0)),
                          {static_cast<float>(s) / static_cast<float>(segments), p.v}});
    }
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    // Nothing joins a point to one that starts a new strip, so two points in the same place with
    // different normals give a sharp edge.
    if (profile[i + 1].newStrip) continue;
    for (int s = 0; s < segments; ++s) {
      // a and b are neighbours on ring i, c and d the matching pair on the next. With 25 columns,
      // i = 1 and s = 2 give 27, 28, 52 and 53.
      const auto a = static_cast<uint32_t>(i * columns + s), b = a + 1;
      const auto c = static_cast<uint32_t>((i + 1) * columns + s), d = c + 1;
      AddOutwardTriangle(indices, vertices, a, c, b);
      AddOutwardTriangle(indices, vertices, b, c, d);
    }
  }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

// Rings of a sphere from the top pole to the bottom one; the two halves can be pulled apart.
void SphereRings(std::vector<ProfilePoint>& out, float radius, int rings, float halfGap, float vScale, float vOffset) {
  for (int i = 0; i <= rings; ++i) {
    const float lat = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    const glm::vec2 n(std::sin(lat), std::cos(lat));
    // The upper half, equator included, moves up and the rest moves down. With radius 0.5 and
    // halfGap 0.5 the top pole lands at y = 1.
    const float shift = 2 * i <= rings ? halfGap : -halfGap;
    out.push_back({n.x * radius, n.y * radius + shift, n, vOffset + vScale * static_cast<float>(i) / rings});
    // Only an even ring count has a ring exactly on the equator, so a caller that wants a gap must
    // pass one.
    if (halfGap > 0 && 2 * i == rings) // the equator twice: the straight middle joins the halves
      out.push_back({n.x * radius, -halfGap, n, vOffset + vScale * 0.5f});
  }
}

// A flat convex polygon of a convex solid, fanned into triangles facing away from `inside`, with
// uvs in metres from the axis it faces most.
void AddConvexFace(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices,
                   std::initializer_list<glm::vec3> points, const glm::vec3& inside) {
  const glm::vec3* p = points.begin();
  glm::vec3 centre(0);
  for (const glm::vec3& q : points) centre += q;
  centre /= static_cast<float>(points.size());
  // The first three points must not lie on one line, as they give the normal, and the points must
  // go round the outline in order for the fan below to cover the face.
  glm::vec3 n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
  // Flipping by position lets callers list the outline in either direction.
  if (glm::dot(n, centre - inside) < 0) n = -n;
  const glm::vec3 a = glm::abs(n);
  // Ties go to x, then y. A normal of (0.6, 0.8, 0) picks y, so the uvs come from x and z.
  const int axis = a.x >= a.y && a.x >= a.z ? 0 : a.y >= a.z ? 1 : 2;
  const auto base = static_cast<uint32_t>(vertices.size());
  for (const glm::vec3& q : points)
    vertices.push_back({q, n, axis == 0 ? glm::vec2(q.z, q.y) : axis == 1 ? glm::vec2(q.x, q.z) : glm::vec2(q.x, q.y)});
  for (uint32_t i = 1; i + 1 < points.size(); ++i) AddOutwardTriangle(indices, vertices, base, base + i, base + i + 1);
}

} // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), id_(NextMeshId()) {
  RecalculateBounds();
}

void Mesh::SetGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices, bool computeNormals) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // Skin entries pair with vertices by index, so the old stream would not fit the new geometry.
  skin_.clear();
  if (computeNormals) {
    for (Vertex& v : vertices_) v.normal = glm::vec3(0);
    // The cross product's length is twice the triangle's area, so larger triangles weigh more in a
    // shared normal. Its direction comes from the index order, which is not corrected here. One or
    // two leftover indices are ignored.
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
      Vertex &a = vertices_[indices_[i]], &b = vertices_[indices_[i + 1]], &c = vertices_[indices_[i + 2]];
      const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      a.normal += n, b.normal += n, c.normal += n;
    }
    // A vertex that no triangle uses, or whose contributions cancel out, points up, since a zero
    // vector cannot be normalised.
    for (Vertex& v : vertices_)
      v.normal = glm::dot(v.normal, v.normal) > 0 ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
  }
  RecalculateBounds();
  // The id stays the same, so the version is what shows a holder of this mesh that its geometry is
  // new.
  ++version_;
}

void Mesh::SetSkinnedGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices,
                              std::vector<SkinVertex> skin) {
  skin.resize(vertices.size()); // a short stream rides on bone 0 rather than reading past its end
  // This call clears the skin, so the new stream can only be stored after it.
  SetGeometry(std::move(vertices), std::move(indices));
  skin_ = std::move(skin);
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
  // lies away from it.
  bounds_ = {vertices_[0].position, vertices_[0].position};
  for (const Vertex& v : vertices_) {
    bounds_.min = glm::min(bounds_.min, v.position);
    bounds_.max = glm::max(bounds_.max, v.position);
  }
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  // Built on first use, then handed to every caller, so SetGeometry on one of these changes it for
  // all its holders. The order must follow PrimitiveType, whose value is the index.
  static const std::array<std::shared_ptr<Mesh>, 6> shared = {Box(glm::vec3(1)),   Sphere(0.5f),  Capsule(0.5f, 2.f),
                                                              Cylinder(0.5f, 2.f), Plane(10, 10), Quad(1, 1)};
  return shared[static_cast<size_t>(type)];
}

std::shared_ptr<Mesh> Mesh::Box(const glm::vec3& size) {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.f, -1.f}) {
      const glm::vec3 n = axes[axis] * sign;
      const glm::vec3 u = axes[(axis + 1) % 3], v = glm::cross(n, u);
      // Four vertices per face, 24 in all, keep the normals flat and give each face the full 0 to
      // 1 texture range.
      const auto base = static_cast<uint32_t>(vertices.size());
      const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      // The corner is found on a cube of half-size 1 and then stretched by h: for size (2, 4, 6),
      // corner (1, 1) of the +X face is (1, 2, 3).
      for (const glm::vec2& c : corners) vertices.push_back({(n + u * c.x + v * c.y) * h, n, (c + 1.f) * 0.5f});
      AddOutwardTriangle(indices, vertices, base, base + 1, base + 2);
      AddOutwardTriangle(indices, vertices, base, base + 2, base + 3);
    }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
  std::vector<ProfilePoint> profile;
  // Two rings and three segments are the least that enclose a volume.
  SphereRings(profile, radius, std::max(rings, 2), 0, 1, 0);
  return Lathe(profile, std::max(segments, 3));
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int rings) {
  std::vector<ProfilePoint> profile;
  // An odd count is rounded up, 7 to 8, so that a ring falls on the equator where the halves part.
  const int evenRings = std::max(2, rings + rings % 2);
  // `height` includes both round ends. At or below the diameter the gap is 0 and the result is a
  // sphere.
  SphereRings(profile, radius, evenRings, std::max(0.f, height * 0.5f - radius), 1, 0);
  return Lathe(profile, std::max(segments, 3));
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  const float h = height * 0.5f;
  // Each rim appears twice, once with the cap's normal and once with the side's. The caps take the
  // outer quarters of the texture rows and the side the middle half.
  const std::vector<ProfilePoint> profile = {
      {0, h, {0, 1}, 0},
      {radius, h, {0, 1}, 0.25f}, // top cap
      {radius, h, {1, 0}, 0.25f, true},
      {radius, -h, {1, 0}, 0.75f}, // side
      {radius, -h, {0, -1}, 0.75f, true},
      {0, -h, {0, -1}, 1}, // bottom cap
  };
  return Lathe(profile, std::max(segments, 3));
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth) {
  const float w = width * 0.5f, d = depth * 0.5f;
  std::vector<Vertex> vertices = {{{-w, 0, -d}, {0, 1, 0}, {0, 0}},
                                  {{w, 0, -d}, {0, 1, 0}, {1, 0}},
                                  {{w, 0, d}, {0, 1, 0}, {1, 1}},
                                  {{-w, 0, d}, {0, 1, 0}, {0, 1}}};
  std::vector<uint32_t> indices;
  AddOutwardTriangle(indices, vertices, 0, 1, 2);
  AddOutwardTriangle(indices, vertices, 0, 2, 3);
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
  const float w = width * 0.5f, h = height * 0.5f;
  std::vector<Vertex> vertices = {{{-w, -h, 0}, {0, 0, -1}, {0, 0}},
                                  {{w, -h, 0}, {0, 0, -1}, {1, 0}},
                                  {{w, h, 0}, {0, 0, -1}, {1, 1}},
                                  {{-w, h, 0}, {0, 0, -1}, {0, 1}}};
  std::vector<uint32_t> indices;
  AddOutwardTriangle(indices, vertices, 0, 1, 2);
  AddOutwardTriangle(indices, vertices, 0, 2, 3);
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

} // namespace engine

namespace engine {

std::shared_ptr<Mesh> Mesh::Cone(float bottomRadius, float topRadius, float height, int segments) {
  const float h = height * 0.5f;
  // The side's normal leans up by the radius lost over the height.
  const glm::vec2 side = glm::normalize(glm::vec2(height, bottomRadius - topRadius));
  std::vector<ProfilePoint> profile;
  // A pointed cone has no top cap, so its side opens the profile and starts no new strip.
  if (topRadius > 0) profile.insert(profile.end(), {{0, h, {0, 1}, 0}, {topRadius, h, {0, 1}, 0.25f}});
  // With height 4, bottom radius 3 and top radius 0, `side` is (0.8, 0.6), at right angles to the
  // slope.
  profile.push_back({topRadius, h, side, 0.25f, topRadius > 0});
  profile.push_back({bottomRadius, -h, side, 0.75f});
  profile.insert(profile.end(), {{bottomRadius, -h, {0, -1}, 0.75f, true}, {0, -h, {0, -1}, 1}});
  return Lathe(profile, std::max(segments, 3));
}

std::shared_ptr<Mesh> Mesh::ChamferBox(const glm::vec3& size, float bevel) {
  const glm::vec3 h = size * 0.5f;
  // Staying just under the smallest half-size keeps `in` above zero: a box of 1 x 1 x 0.2 with
  // bevel 0.3 gets 0.0999.
  const float b = glm::clamp(bevel, 0.f, std::min({h.x, h.y, h.z}) * 0.999f);
  const glm::vec3 in = h - b;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  const glm::vec3 origin(0);
  for (int axis = 0; axis < 3; ++axis) {
    // Each face builds bevels only towards the axis u, so the twelve edges come once each: 3 axes,
    // 2 signs, 2 values of t.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (float s : {1.f, -1.f}) {
      // The face itself, inset by the bevel on its four sides.
      glm::vec3 q[4];
      const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int k = 0; k < 4; ++k) {
        q[k][axis] = s * h[axis], q[k][u] = corners[k].x * in[u], q[k][v] = corners[k].y * in[v];
      }
      AddConvexFace(vertices, indices, {q[0], q[1], q[2], q[3]}, origin);
      // The bevel between this face and the next axis's faces, along the third axis.
      for (float t : {1.f, -1.f}) {
        glm::vec3 e[4];
        // Corners 0 and 1 lie on this face's rim, 2 and 3 on the neighbour's. The sign along v
        // runs -, +, +, - so that the outline does not cross itself.
        for (int k = 0; k < 4; ++k) {
          const bool onFace = k < 2;
          e[k][axis] = s * (onFace ? h[axis] : in[axis]);
          e[k][u] = t * (onFace ? in[u] : h[u]);
          e[k][v] = (k == 0 || k == 3 ? -1.f : 1.f) * in[v];
        }
        AddConvexFace(vertices, indices, {e[0], e[1], e[2], e[3]}, origin);
      }
    }
  }
  // The eight corner triangles.
  for (float x : {1.f, -1.f})
    for (float y : {1.f, -1.f})
      for (float z : {1.f, -1.f})
        AddConvexFace(vertices, indices,
                      {{x * h.x, y * in.y, z * in.z}, {x * in.x, y * h.y, z * in.z}, {x * in.x, y * in.y, z * h.z}},
                      origin);
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Mesh::Wedge(const glm::vec3& size) {
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 fl(-h.x, -h.y, -h.z), fr(h.x, -h.y, -h.z); // front bottom edge
  const glm::vec3 bl(-h.x, -h.y, h.z), br(h.x, -h.y, h.z);   // back bottom edge
  const glm::vec3 tl(-h.x, h.y, h.z), tr(h.x, h.y, h.z);     // back top edge
  // The origin would not serve as the inside point, because it lies on the slope and the facing
  // test there would decide nothing.
  const glm::vec3 inside(0, -h.y / 3, h.z / 3);              // the centroid of the cross-section
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  AddConvexFace(vertices, indices, {fl, fr, br, bl}, inside); // bottom
  AddConvexFace(vertices, indices, {bl, br, tr, tl}, inside); // back
  AddConvexFace(vertices, indices, {fl, fr, tr, tl}, inside); // slope
  AddConvexFace(vertices, indices, {fl, bl, tl}, inside);     // sides
  AddConvexFace(vertices, indices, {fr, br, tr}, inside);
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Mesh::Scaled(const Mesh& mesh, const glm::vec3& scale) {
  std::vector<Vertex> vertices = mesh.vertices();
  for (Vertex& v : vertices) {
    v.position *= scale;
    // Dividing keeps normals perpendicular: (1, 1, 0) under scale (2, 1, 1) becomes (0.5, 1, 0),
    // square to the stretched tangent (2, -1, 0). Scale components must not be zero.
    const glm::vec3 n = v.normal / scale;
    v.normal = glm::dot(n, n) > 0 ? glm::normalize(n) : v.normal;
  }
  // The result has its own id, and a skin stream on the source is not carried over.
  return std::make_shared<Mesh>(std::move(vertices), mesh.indices());
}

} // namespace engine
