#pragma once
// A capsule collider standing along the object's Y axis; `height` includes both caps.

#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  float radius() const { return radius_; }
  float height() const { return height_; }
  void SetRadius(float radius, CallSite where = {});
  void SetHeight(float height, CallSite where = {});

protected:
  explicit CapsuleCollider(ColliderShape shape) : Collider(shape) {}

private:
  float radius_ = 0.5f;
  float height_ = 2.f;
};

} // namespace engine
