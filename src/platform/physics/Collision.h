#pragma once
// A contact handed to OnCollisionEnter/Stay/Exit, seen from the receiving object.

#include <glm/glm.hpp>

#include <array>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
  glm::vec3 point{0};
  glm::vec3 normal{0};  // from the other collider toward the receiver
  float separation = 0; // negative while penetrating
};

struct Collision {
  Collider* collider = nullptr;   // the other collider
  Rigidbody* rigidbody = nullptr; // its body, or null
  Transform* transform = nullptr;
  SceneObject* object = nullptr;
  Collider* thisCollider = nullptr;       // the receiver's own collider
  glm::vec3 relativeVelocity{0};          // the other's velocity minus the receiver's
  glm::vec3 impulse{0};                   // total contact impulse this step, pushing the receiver
  int contactCount = 0;                   // 0 on exit
  std::array<ContactPoint, 4> contacts{}; // Bullet keeps at most four per pair
};

} // namespace engine
