#pragma once
// NavAgent: moves its object along the navigation mesh, steered by the crowd of the NavSystem.
// Enabling it places it on the mesh (the nearest point within its placement range); disabling takes
// it out. Moving its object by hand warps it there. Non-finite input is refused, and a non-finite
// setting put back to its last good value, with a warning per call site (platform/core/FiniteGuard.h).

#include "platform/core/Component.h"
#include "platform/core/FiniteGuard.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class NavSystem;

class NavAgent final : public Component {
public:
  // Steering settings (applied at once while on the mesh).
  float speed() const { return speed_; }
  void SetSpeed(float metresPerSecond, CallSite where = {});
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float metresPerSecond2, CallSite where = {});
  float radius() const { return radius_; }
  void SetRadius(float metres, CallSite where = {});
  float height = 1.8f;
  float angularSpeed = 120;   // turning toward the walking direction, degrees per second
  float stoppingDistance = 0; // arrival this close to the destination ends the path
  bool updateRotation = true; // face the walking direction
  float baseOffset = 0;       // height of the object's origin above the mesh

  // Sets the goal; an off-mesh goal goes to the nearest mesh point within the system's bound,
  // else the agent is left without a path and this returns false. The goal it walks to already
  // keeps its path (callers re-send their goal on every decision tick).
  bool SetDestination(glm::vec3 target, CallSite where = {});
  const glm::vec3& destination() const { return destination_; }
  // Drops the path and the goal.
  void ResetPath();
  // The stop flag: a stopped agent brakes and keeps its path.
  bool isStopped() const { return stopped_; }
  void SetStopped(bool stopped);
  // Moves at once, without a path; false (and nothing moves) when no mesh is near `position`.
  bool Warp(glm::vec3 position, CallSite where = {});

  // State.
  bool isOnNavMesh() const;
  bool hasPath() const;
  bool pathPending() const;
  // Along the path to the destination; 0 without a destination, infinity while pending.
  float remainingDistance() const;
  glm::vec3 velocity() const;

  void OnActivate() override;
  void OnDeactivate() override;

private:
  friend class NavSystem;
  // The settings game code writes directly, held to their last good values before Detour reads them.
  void KeepSettingsFinite(CallSite where = {});
  void PushParams();
  bool still() const { return stopped_ || speed_ == 0; } // no speed for the crowd to give
  // On its way (or waiting for the path) to this point of this polygon, over a whole path.
  bool WalkingTo(uint64_t polygon, const glm::vec3& goal) const;

  float speed_ = 3.5f;
  float acceleration_ = 8;
  float radius_ = 0.4f;
  bool stopped_ = false;
  // Steered by the crowd while it had no speed to give: its wanted speed is zero since, and
  // the crowd's velocity sampling, which would pick zero anyway, is left out for it.
  bool heldStill_ = false;
  bool hasDestination_ = false;
  bool arrived_ = false;
  glm::vec3 destination_{0};
  glm::vec3 placed_{0}; // where the system last put the object
  int crowdIndex_ = -1; // slot in the crowd, -1 when off the mesh
  NavSystem* system_ = nullptr;
  struct LastGood {
    float height, angularSpeed, stoppingDistance, baseOffset;
  } good_{height, angularSpeed, stoppingDistance, baseOffset};
  bool warnedOffMesh_ = false;
};

} // namespace engine
