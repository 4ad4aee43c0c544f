#pragma once
// What a dying enemy asks of the body it is built on: hand its limbs from the animation to physics
// as one ragdoll. The soldier body implements it; an enemy without one falls as plain bodies.

#include <glm/glm.hpp>

namespace enemies {

class RagdollBody {
public:
  // The limbs leave the animation and fall from the pose they stand in now; the limb nearest `at`
  // takes `impulse` there. A second call does nothing.
  virtual void GoLimp(const glm::vec3& impulse, const glm::vec3& at) = 0;
  virtual bool isLimp() const = 0;

protected:
  ~RagdollBody() = default;
};

} // namespace enemies
