#pragma once
// Collider: the base of every collider component. It joins the PhysicsWorld when it becomes active
// and leaves when it stops being active. A collider is static unless a Rigidbody on its object
// adopts it; static colliders may still be moved through their transform.

#include "platform/core/Component.h"
#include "platform/core/FiniteGuard.h"
#include "platform/physics/Collision.h"

#include <glm/glm.hpp>

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsEntry;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Mover };

class Collider : public Component {
public:
  ColliderShape shape() const { return shape_; }

  // Triggers report overlaps (OnTriggerEnter/Stay/Exit) and take no contact response.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local space.
  const glm::vec3& center() const { return center_; }
  void SetCenter(glm::vec3 center, CallSite where = {});

  // The Rigidbody driving this collider, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // Registered with a physics world (active, and a world exists).
  bool isRegistered() const { return entry_ != nullptr; }

  void OnActivate() override;
  void OnDeactivate() override;

protected:
  explicit Collider(ColliderShape shape) : shape_(shape) {}
  // Rebuilds the shape after a size change while registered.
  void Rebuild();

  PhysicsWorld* world_ = nullptr;
  PhysicsEntry* entry_ = nullptr; // owned by the world

private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  ColliderShape shape_;
  bool isTrigger_ = false;
  glm::vec3 center_{0};
};

} // namespace engine
