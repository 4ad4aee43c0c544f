#pragma once
// A sphere collider; the radius is scaled by the largest axis of the object's scale.

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  float radius() const { return radius_; }
  void SetRadius(float radius, CallSite where = {});

private:
  float radius_ = 0.5f;
};

} // namespace engine
