#pragma once
// What a physics query found. The pointers are valid for the frame of the query; keep a Ref to hold on.

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// Whether trigger colliders count for a query.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr; // the collider's body, or null for a static collider
  Transform* transform = nullptr; // the collider's transform
  SceneObject* object = nullptr;  // the collider's object
};

} // namespace engine
