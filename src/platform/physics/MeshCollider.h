#pragma once
// A static triangle-mesh collider over content geometry (shared, never copied). A mesh marked as
// terrain answers PhysicsWorld::hasTerrain().

#include "platform/physics/Collider.h"
#include "platform/physics/TriangleMesh.h"

#include <memory>

namespace engine {

class MeshCollider final : public Collider {
public:
  MeshCollider() : Collider(ColliderShape::Mesh) {}
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
  bool isTerrain() const { return isTerrain_; }
  void SetTerrain(bool terrain) { isTerrain_ = terrain; }

private:
  std::shared_ptr<const TriangleMesh> mesh_;
  bool isTerrain_ = false;
};

} // namespace engine
