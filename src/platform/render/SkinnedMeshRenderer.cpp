/*
 * Turns rigid parts into skinned meshes and, at run time, turns the bones' poses into a matrix
 * palette and a world box. The builder comes first: AddBone hands out indices, AddPart bakes
 * vertices against those bones, Build makes the meshes. SetSkin then inverts the bind poses and
 * measures how far the vertices reach from their bones. UpdatePose reads both results, so it gives
 * nothing useful before SetSkin. The per-bone arrays share one index, and the pose versions decide
 * which palette entries are stale.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
// a * b for matrices whose last row is 0 0 0 1 (poses): a quarter fewer products than a full one,
// and inline.
glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b) {
  // Only the last column adds a[3], because b's first three columns have w 0 and its last has w 1.
  return {a[0] * b[0].x + a[1] * b[0].y + a[2] * b[0].z, a[0] * b[1].x + a[1] * b[1].y + a[2] * b[1].z,
          a[0] * b[2].x + a[1] * b[2].y + a[2] * b[2].z, a[0] * b[3].x + a[1] * b[3].y + a[2] * b[3].z + a[3]};
}
} // namespace

void SkinnedMeshRenderer::SetSkin(std::vector<Ref<SceneObject>> bones, std::span<const glm::mat4> bindPoses,
                                  std::vector<SkinnedSubMesh> subMeshes) {
  if (bones.size() > static_cast<size_t>(kMaxBones) || bones.size() != bindPoses.size()) {
    log::Error("skinned renderer {}: {} bones with {} bind poses (at most {} bones)", object().name(), bones.size(),
               bindPoses.size(), kMaxBones);
    // On a mismatch the surplus bones are dropped: 40 bones with 35 bind poses leave 32.
    bones.resize(std::min({bones.size(), bindPoses.size(), static_cast<size_t>(kMaxBones)}));
  }
  bones_ = std::move(bones);
  subMeshes_ = std::move(subMeshes);
  const size_t count = bones_.size();
  bindInverse_.resize(count);
  for (size_t i = 0; i < count; ++i) bindInverse_[i] = glm::inverse(bindPoses[i]);
  palette_.assign(count, glm::mat4(1));
  // Version 0 stands for not worked out yet, so any other version makes UpdatePose fill the entry.
  poseVersions_.assign(count, 0);
  reach_.assign(count, 0);
  worldReach_.assign(count, 0);
  for (const SkinnedSubMesh& sub : subMeshes_) {
    if (!sub.mesh) continue;
    const std::vector<Vertex>& vertices = sub.mesh->vertices();
    const std::vector<SkinVertex>& skin = sub.mesh->skin();
    for (size_t v = 0; v < skin.size(); ++v) {
      const size_t bone = static_cast<size_t>(skin[v].bone);
      // Vertices of a bone that was cut off above have no bind inverse to measure with.
      if (bone >= count) continue;
      // The bind inverse takes the vertex from the renderer's space into the bone's own, where its
      // length is its distance from the bone.
      const glm::vec3 onBone = glm::vec3(bindInverse_[bone] * glm::vec4(vertices[v].position, 1));
      reach_[bone] = std::max(reach_[bone], glm::length(onBone));
    }
  }
}

void SkinnedMeshRenderer::UpdatePose() {
  bool any = false;
  for (size_t i = 0; i < bones_.size(); ++i) {
    const SceneObject* bone = bones_[i].Get();
    if (!bone) {
      palette_[i] = glm::mat4(0); // every vertex to the world's origin: zero-area triangles
      poseVersions_[i] = 0;
      continue;
    }
    const Transform& t = bone->transform;
    const glm::mat4& world = t.localToWorldMatrix();
    if (const uint64_t version = t.poseVersion(); version != poseVersions_[i]) {
      palette_[i] = AffineProduct(world, bindInverse_[i]);
      // The world matrix's axes are as long as the world scale.
      const glm::vec3 scale = glm::abs(t.lossyScale());
      // The largest axis scale keeps the reach valid in any rotation: a reach of 0.5 at scale (1,
      // 2, 1) becomes 1.
      worldReach_[i] = reach_[i] * std::max({scale.x, scale.y, scale.z});
      poseVersions_[i] = version;
    }
    const glm::vec3 at(world[3]), reach(worldReach_[i]);
    if (!any) bounds_ = {at - reach, at + reach};
    bounds_.min = glm::min(bounds_.min, at - reach);
    bounds_.max = glm::max(bounds_.max, at + reach);
    any = true;
  }
  if (!any) bounds_ = {transform().position(), transform().position()};
}

// The index is the place in bindPoses_, so SetSkin must get its bones in the order they were
// added.
int SkinBuilder::AddBone(const glm::mat4& bindPose) {
  bindPoses_.push_back(bindPose);
  return static_cast<int>(bindPoses_.size()) - 1;
}

void SkinBuilder::AddPart(int bone, const Mesh& mesh, const glm::mat4& partInBone, const MaterialPtr& material) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.material == material; });
  Pending& p = it != pending_.end() ? *it : pending_.emplace_back(Pending{material, {}, {}, {}});
  const glm::mat4 toBind = bindPoses_[static_cast<size_t>(bone)] * partInBone;
  const glm::mat3 turn(toBind); // rigid: the normals turn as the positions do
  const Bounds& box = mesh.bounds();
  // A mesh's indices count from its own first vertex: with 24 vertices already pending, its index
  // 3 becomes 27.
  const uint32_t first = static_cast<uint32_t>(p.vertices.size());
  for (const Vertex& v : mesh.vertices()) {
    p.vertices.push_back({glm::vec3(toBind * glm::vec4(v.position, 1)), turn * v.normal, v.uv});
    p.skin.push_back({v.position, v.normal, box.center(), box.extents(), static_cast<float>(bone)});
  }
  for (uint32_t i : mesh.indices()) p.indices.push_back(first + i);
}

// Copies out of the pending parts and leaves them as they are, so a second call makes separate
// meshes.
std::vector<SkinnedSubMesh> SkinBuilder::Build() const {
  std::vector<SkinnedSubMesh> out;
  for (const Pending& p : pending_) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetSkinnedGeometry(p.vertices, p.indices, p.skin);
    out.push_back({std::move(mesh), p.material});
  }
  return out;
}

} // namespace engine
