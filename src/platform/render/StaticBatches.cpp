#include "platform/render/StaticBatches.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace engine {

namespace {

int DominantAxis(const glm::vec3& n) {
  const glm::vec3 a = glm::abs(n);
  return a.x >= a.y && a.x >= a.z ? 0 : a.y >= a.z ? 1 : 2;
}

// The box mapping of the mesh shader, in metres: a face looking along X shows (z, y), along Y
// (x, z), along Z (x, y).
glm::vec2 BoxUv(const glm::vec3& p, int axis) {
  return axis == 0 ? glm::vec2(p.z, p.y) : axis == 1 ? glm::vec2(p.x, p.z) : glm::vec2(p.x, p.y);
}

// Scale of each local axis, as the shader reads it from the model matrix.
glm::vec3 AxisScale(const glm::mat4& m) {
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// Appends one renderer's triangles in world space. Box-mapped batches take each triangle's uvs
// from its own dominant axis in the object's metres (vertices shared by triangles that disagree
// are split), so a texture lies on a turned wall as it would on the dynamic one.
void AppendMember(const MeshRenderer& r, bool metreUvs, std::vector<int>& remap, std::vector<Vertex>& vertices,
                  std::vector<uint32_t>& indices) {
  const std::vector<Vertex>& src = r.mesh->vertices();
  const std::vector<uint32_t>& idx = r.mesh->indices();
  const glm::mat4 m = r.transform().localToWorldMatrix();
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  const glm::vec3 scale = AxisScale(m);
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  const size_t slots = metreUvs ? 3 : 1;
  remap.assign(src.size() * slots, -1);
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    uint32_t tri[3] = {idx[t], idx[t + 1], idx[t + 2]};
    int axis = 0;
    if (metreUvs) {
      const glm::vec3 a = src[tri[0]].position * scale, b = src[tri[1]].position * scale,
                      c = src[tri[2]].position * scale;
      const glm::vec3 face = glm::cross(b - a, c - a);
      axis = DominantAxis(glm::dot(face, face) > 0 ? face : src[tri[0]].normal);
    }
    if (mirrored) std::swap(tri[1], tri[2]); // a mirroring transform turns the winding over
    for (uint32_t v : tri) {
      int& slot = remap[v * slots + static_cast<size_t>(axis)];
      if (slot < 0) {
        slot = static_cast<int>(vertices.size());
        const Vertex& s = src[v];
        const glm::vec3 n = normalMatrix * s.normal;
        vertices.push_back({glm::vec3(m * glm::vec4(s.position, 1)), glm::dot(n, n) > 0 ? glm::normalize(n) : n,
                            metreUvs ? BoxUv(s.position * scale, axis) : s.uv});
      }
      indices.push_back(static_cast<uint32_t>(slot));
    }
  }
}

void Merge(StaticBatch& batch, std::vector<int>& remap) {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  batch.metreUvs = batch.material->tileSize.x > 0 && batch.material->tileSize.y > 0;
  for (const Ref<MeshRenderer>& ref : batch.members)
    if (const MeshRenderer* r = ref.Get(); r && r->mesh) AppendMember(*r, batch.metreUvs, remap, vertices, indices);
  if (!batch.mesh) batch.mesh = std::make_shared<Mesh>();
  batch.mesh->SetGeometry(std::move(vertices), std::move(indices));
  batch.dirty = false;
}

} // namespace

bool StaticBatches::Accepts(const MeshRenderer& r) {
  return r.isStatic() && r.mesh && r.sharedMaterial() && !r.sharedMaterial()->transparent();
}

void StaticBatches::Add(MeshRenderer& r) {
  const glm::vec3 centre = r.worldBounds().center();
  const glm::ivec2 cell(glm::floor(glm::vec2(centre.x, centre.z) / kStaticBatchCell));
  const int layer = r.object().layer();
  auto it = std::find_if(batches_.begin(), batches_.end(), [&](const StaticBatch& b) {
    return b.material == r.sharedMaterial() && b.layer == layer && b.castShadows == r.castShadows && b.cell == cell;
  });
  if (it == batches_.end()) {
    StaticBatch batch;
    batch.material = r.sharedMaterial(), batch.layer = layer, batch.castShadows = r.castShadows, batch.cell = cell;
    it = batches_.insert(batches_.end(), std::move(batch));
  }
  it->members.emplace_back(&r);
  it->dirty = true;
}

void StaticBatches::Remove(MeshRenderer& r) {
  for (StaticBatch& b : batches_)
    if (std::erase_if(b.members, [&](const Ref<MeshRenderer>& m) { return m.Id() == r.Id(); })) {
      b.dirty = true;
      return;
    }
}

void StaticBatches::Update() {
  std::erase_if(batches_, [](const StaticBatch& b) { return b.members.empty(); });
  for (StaticBatch& b : batches_)
    if (b.dirty) Merge(b, remap_);
}

} // namespace engine
