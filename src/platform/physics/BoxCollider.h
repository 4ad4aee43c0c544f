#pragma once
// A box collider; `size` is the full edge lengths before the object's scale.

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  const glm::vec3& size() const { return size_; }
  void SetSize(glm::vec3 size, CallSite where = {});

private:
  glm::vec3 size_{1};
};

} // namespace engine
