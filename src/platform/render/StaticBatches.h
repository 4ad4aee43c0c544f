#pragma once
// StaticBatches: the static mesh renderers merged into one mesh per material, layer, shadow
// flag and cell of the ground (internal to render). Members join and leave as they register; a
// batch whose members changed is merged again before the next frame is built, so a steady frame
// does no work here.

#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class MeshRenderer;

// Cells are this wide (metres): large enough for few draws, small enough to cull.
constexpr float kStaticBatchCell = 32;

struct StaticBatch {
  MaterialPtr material;
  int layer = 0;
  bool castShadows = true;
  glm::ivec2 cell{0};
  std::vector<Ref<MeshRenderer>> members;
  MeshPtr mesh;          // world space; uvs in metres when the material is box-mapped
  bool metreUvs = false; // the mesh's uvs are metres, to be divided by the tile size
  bool dirty = true;
};

class StaticBatches {
public:
  // Whether a renderer can join (static, with a mesh and an opaque material).
  static bool Accepts(const MeshRenderer& r);
  void Add(MeshRenderer& r);
  // Takes the renderer out of its batch, if it is in one.
  void Remove(MeshRenderer& r);
  // Merges the batches that changed and drops the empty ones.
  void Update();
  const std::vector<StaticBatch>& batches() const { return batches_; }

private:
  std::vector<StaticBatch> batches_;
  std::vector<int> remap_; // scratch of Merge
};

} // namespace engine
