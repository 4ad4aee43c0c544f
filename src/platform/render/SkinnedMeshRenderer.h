#pragma once
// SkinnedMeshRenderer: a character of rigid pieces drawn as a few merged meshes, one a material,
// whose vertices each ride on one of its bones (rigid skinning: one bone a vertex, weight 1). The
// render system reads it once a frame: the bone palette (each bone's world matrix times the
// inverse of its pose when the meshes were made), one world box around the bones, one cull per
// view and for the sun's shadow; then one draw a sub-mesh carrying the palette.
//
//   engine::SkinBuilder skin;
//   const int arm = skin.AddBone(armBindPose);                 // the bone in the renderer's space
//   skin.AddPart(arm, *sleeveMesh, sleeveInArm, camoMaterial); // a part's mesh where it sits on the bone
//   root->AddComponent<engine::SkinnedMeshRenderer>()->SetSkin({arm object}, skin.bindPoses(), skin.Build());

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderComponent.h"

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace engine {

// The most bones one renderer draws with (the shaders' palette size).
constexpr int kMaxBones = 32;

struct SkinnedSubMesh {
  MeshPtr mesh; // with a skin stream (Mesh::skin)
  MaterialPtr material;
};

class SkinnedMeshRenderer : public RenderComponent<SkinnedMeshRenderer> {
public:
  bool castShadows = true; // drawn into the sun's shadow map

  // The bones (at most kMaxBones), each with its pose in this renderer's space when the meshes
  // were made, and the meshes whose skin streams index them. Sub-meshes may be shared by many
  // renderers of the same bones.
  void SetSkin(std::vector<Ref<SceneObject>> bones, std::span<const glm::mat4> bindPoses,
               std::vector<SkinnedSubMesh> subMeshes);
  const std::vector<SkinnedSubMesh>& subMeshes() const { return subMeshes_; }
  int boneCount() const { return static_cast<int>(bones_.size()); }
  SceneObject* bone(int index) const { return bones_[static_cast<size_t>(index)].Get(); }

  // Works out the palette and the world box from the bones' poses now; bones whose pose has not
  // changed are not worked out again. The render system calls it once a frame.
  void UpdatePose();
  // Bone world x bind inverse per bone, as of the last UpdatePose. A destroyed bone's parts
  // shrink to a point and are not drawn.
  const std::vector<glm::mat4>& palette() const { return palette_; }
  // A box around every bone that holds its parts in any pose: each bone's position grown by how
  // far its vertices reach from it (so a ragdoll's flung limbs stay inside), as of UpdatePose.
  const Bounds& worldBounds() const { return bounds_; }

private:
  std::vector<Ref<SceneObject>> bones_;
  std::vector<glm::mat4> bindInverse_, palette_;
  std::vector<float> reach_;      // metres from each bone to its farthest vertex
  std::vector<float> worldReach_; // the same in the world, at the bone's scale as of its last pose
  std::vector<uint64_t> poseVersions_;
  std::vector<SkinnedSubMesh> subMeshes_;
  Bounds bounds_;
};

// Merges rigid parts into a skinned renderer's sub-meshes, one a material (in the order first
// met). Vertices are kept in the renderer's space at the bind pose, with their part's own
// position, normal and box in the skin stream.
class SkinBuilder {
public:
  // A bone at `bindPose` (its pose in the renderer's space); returns its index.
  int AddBone(const glm::mat4& bindPose);
  // `mesh` riding on `bone` at `partInBone` (rotation and translation), drawn with `material`.
  void AddPart(int bone, const Mesh& mesh, const glm::mat4& partInBone, const MaterialPtr& material);

  const std::vector<glm::mat4>& bindPoses() const { return bindPoses_; }
  std::vector<SkinnedSubMesh> Build() const;

private:
  struct Pending {
    MaterialPtr material;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SkinVertex> skin;
  };
  std::vector<glm::mat4> bindPoses_;
  std::vector<Pending> pending_;
};

} // namespace engine
