/*
 * Ties a collider component to the physics world while it is active and passes shape changes on to
 * it. OnActivate registers with the world and OnDeactivate undoes that. The setters store the new
 * value first and then call Rebuild, which does nothing while the collider is unregistered, so a
 * size set before activation simply stays in its field.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

void Collider::OnActivate() {
  PhysicsWorld* world = engine().GetSystem<PhysicsWorld>();
  if (!world) {
    log::Warn("physics: collider on '{}' found no PhysicsWorld system; add one before building scenes",
              object().name());
    return;
  }
  world->Register(*this);
}

void Collider::OnDeactivate() {
  if (world_) world_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return entry_ ? entry_->body : nullptr; }

void Collider::Rebuild() {
  if (world_ && entry_) world_->Rebuild(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  Rebuild();
}

void Collider::SetCenter(glm::vec3 center, CallSite where) {
  // The finite check comes first because NaN compares unequal even to itself, so the equality test
  // alone would let it through to the shape.
  if (!AcceptFinite("physics", "collider centre", object().name(), where, center) || center == center_) return;
  center_ = center;
  Rebuild();
}

void BoxCollider::SetSize(glm::vec3 size, CallSite where) {
  if (!AcceptFinite("physics", "box size", object().name(), where, size) || size == size_) return;
  size_ = size;
  Rebuild();
}

void SphereCollider::SetRadius(float radius, CallSite where) {
  if (!AcceptFinite("physics", "sphere radius", object().name(), where, radius) || radius == radius_) return;
  radius_ = radius;
  Rebuild();
}

void CapsuleCollider::SetRadius(float radius, CallSite where) {
  if (!AcceptFinite("physics", "capsule radius", object().name(), where, radius) || radius == radius_) return;
  radius_ = radius;
  Rebuild();
}

void CapsuleCollider::SetHeight(float height, CallSite where) {
  if (!AcceptFinite("physics", "capsule height", object().name(), where, height) || height == height_) return;
  height_ = height;
  Rebuild();
}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
  // Unlike the sizes, the mesh is not compared with the old one, so setting the same mesh again
  // still rebuilds.
  mesh_ = std::move(mesh);
  Rebuild();
}

} // namespace engine
