#pragma once
// Rigidbody: puts the first collider on its object under dynamics (or kinematic control).
// Forces given outside the physics step apply in the next one. Non-finite input is refused with a
// warning per call site (platform/core/FiniteGuard.h).

#include "platform/core/Component.h"
#include "platform/core/FiniteGuard.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Collider;
class PhysicsWorld;
struct PhysicsEntry;

// How AddForce and its kin read their vector.
enum class ForceMode {
  Force,         // newtons, over the step
  Acceleration,  // metres per second squared, over the step, mass ignored
  Impulse,       // newton-seconds, at once
  VelocityChange // metres per second, at once, mass ignored
};

class Rigidbody final : public Component {
public:
  // Mass in kilograms (above 0).
  float mass() const { return mass_; }
  void SetMass(float mass, CallSite where = {});
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // A kinematic body follows its transform and pushes dynamic bodies without being pushed.
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  float drag = 0;               // linear velocity loss: v /= 1 + drag * dt each step
  float angularDrag = 0.05f;    // the same for spin
  float maxAngularVelocity = 7; // radians per second; spin is clamped to it each step

  // Velocity in world space (zero while not in a world).
  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 v, CallSite where = {});
  glm::vec3 angularVelocity() const; // radians per second, world axes
  void SetAngularVelocity(glm::vec3 w, CallSite where = {});
  // Centre of the body in world space (its object's position).
  glm::vec3 position() const;

  // Forces and their kin, at the centre of mass.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force, CallSite where = {});
  // The same in the body's own axes.
  void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force, CallSite where = {});
  // A force at a world point: pushes and spins.
  void AddForceAtPosition(glm::vec3 force, glm::vec3 point, ForceMode mode = ForceMode::Force, CallSite where = {});
  // Torque about world axes.
  void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force, CallSite where = {});
  // Torque about the body's own axes.
  void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force, CallSite where = {});
  // A blast at `origin`: falls off linearly to 0 at `radius` (0 = no fall-off), pushed up by
  // treating the origin as `upwardsModifier` metres lower.
  void AddExplosionForce(float force, glm::vec3 origin, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force, CallSite where = {});

  // Sleeping bodies cost nothing until touched or woken.
  void Sleep();
  void WakeUp();
  bool isSleeping() const;

  // The collider this body drives, or null.
  Collider* collider() const { return collider_; }

  void OnActivate() override;
  void OnDeactivate() override;

private:
  friend class PhysicsWorld;
  bool live() const;
  PhysicsEntry* entry() const;
  PhysicsEntry* FreshEntry() const; // entry(), a kinematic body's velocities worked out first
  void Refresh();                   // pushes mass, gravity and kinematic flags into the live body

  float mass_ = 1;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  glm::vec3 pendingVelocity_{0};
  glm::vec3 pendingAngularVelocity_{0};
  PhysicsWorld* world_ = nullptr;
  Collider* collider_ = nullptr;
};

} // namespace engine
