#pragma once
// CapsuleMover: a capsule moved by sweeps, not by dynamics (the player's body). Move() slides along
// what it meets, climbs steps up to `stepOffset`, treats slopes steeper than `slopeLimit` as walls,
// keeps to the ground when walking down, and reports what it touched. It is itself a collider on its
// object's layer, so rays and bodies meet it; it collides with the layers the matrix allows.
// Non-finite motion is refused; a non-finite setting, speed or pose is put back to its last good
// value (platform/core/FiniteGuard.h), so the mover never stops for good and Bullet never sees it.

#include "platform/core/FiniteGuard.h"
#include "platform/core/ObjectDB.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RaycastHit.h"

#include <cstdint>

namespace engine {

// Which sides the last move touched.
enum CollisionFlags : uint8_t { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

class CapsuleMover final : public CapsuleCollider {
public:
  CapsuleMover() : CapsuleCollider(ColliderShape::Mover) {}

  float stepOffset = 0.3f; // highest ledge climbed without a jump
  float slopeLimit = 45;   // steepest walkable slope, degrees
  float skinWidth = 0.02f; // gap kept from surfaces
  float gravity = 9.81f;   // downward acceleration used by SimpleMove
  float verticalSpeed = 0; // metres per second, up positive; SimpleMove integrates it (set it to jump)

  // Moves by `motion` as far as the world lets it; returns the CollisionFlags touched.
  uint8_t Move(glm::vec3 motion, CallSite where = {});
  // Moves at the horizontal part of `velocity` for `dt` seconds with gravity on verticalSpeed.
  uint8_t SimpleMove(glm::vec3 velocity, float dt, CallSite where = {});

  // Standing on walkable ground after the last move.
  bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  uint8_t collisionFlags() const { return flags_; }
  // Displacement of the last move divided by its dt (SimpleMove) or zero (Move).
  const glm::vec3& velocity() const { return velocity_; }
  // The surface the last move stopped on; `hit.collider` is null when it met nothing (or it is gone).
  RaycastHit lastHit() const;

private:
  struct Attempt {
    glm::vec3 position{0};
    uint8_t flags = 0;
    RaycastHit block;          // what stopped the move sideways, else the ground or ceiling
    bool steepLanding = false; // a lifted move came down on an unwalkable surface
    float highestLedge = 0;    // the top of a step it may stand on
  };
  Attempt Try(const glm::vec3& start, const glm::vec3& motion, bool lift) const;
  glm::vec3 Slide(glm::vec3 position, glm::vec3 motion, bool lateral, Attempt& a) const;
  bool Sweep(const glm::vec3& from, const glm::vec3& to, RaycastHit& hit) const;
  bool OnLedge(const RaycastHit& hit, const glm::vec3& centre, float highest) const;
  bool Walkable(const glm::vec3& normal) const;
  // The settings game code writes, as they were last finite.
  struct LastGood {
    float stepOffset, slopeLimit, skinWidth, gravity, verticalSpeed;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    bool posed = false; // the position and rotation were seen finite
  };
  void KeepSettingsFinite(CallSite where);
  bool KeepPoseFinite(const glm::vec3& start, CallSite where);

  uint8_t flags_ = 0;
  glm::vec3 velocity_{0};
  RaycastHit lastHit_;
  ObjectId lastHitId_;
  LastGood good_{stepOffset, slopeLimit, skinWidth, gravity, verticalSpeed};
};

} // namespace engine
