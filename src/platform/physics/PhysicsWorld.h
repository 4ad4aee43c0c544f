#pragma once
// PhysicsWorld: the engine's rigid-body world on Bullet (added with engine.AddSystem<PhysicsWorld>()).
// Each physics step: transforms changed by game code go in, the world steps, dynamic bodies write
// their poses back, then trigger and collision enter/stay/exit reach the components of both objects.
// Queries see the colliders as of the last step (or of their last move through a CapsuleMover).
// Non-finite input (query rays and radii, gravity, forces, velocities, poses, movers' motion) never
// reaches Bullet: it is refused, or the last good value kept, with a warning per call site
// (platform/core/FiniteGuard.h).

#include "platform/core/System.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/TriangleMesh.h"

#include <glm/glm.hpp>

#include "platform/core/FiniteGuard.h"
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Collider;
class Joint;
class Scene;

constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity(); // queries cap it at kMaxQueryDistance
constexpr float kMaxQueryDistance = 100000.f;

class PhysicsWorld final : public System {
public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Settings.
  glm::vec3 gravity() const;
  void SetGravity(glm::vec3 g, CallSite where = {});
  bool queriesHitTriggers = true; // what QueryTriggers::UseGlobal means

  // Layer matrix (both directions at once) and pairs of colliders that never touch.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  // Whether colliders on these layers collide (the matrix, without pair ignores).
  bool LayersCollide(int a, int b) const;

  // Queries. Directions need not be unit length; a zero direction hits nothing.
  // Closest hit along a ray.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
               float maxDistance = kInfiniteDistance, uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggers triggers = QueryTriggers::UseGlobal, CallSite where = {}) const;
  // Every hit along a ray, nearest first; `out` is cleared first. Returns the count.
  int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& out,
                 float maxDistance = kInfiniteDistance, uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::UseGlobal, CallSite where = {}) const;
  // Closest hit of a sphere swept along a ray (colliders it starts inside are not reported).
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                  float maxDistance = kInfiniteDistance, uint32_t layerMask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::UseGlobal, CallSite where = {}) const;
  // Whether anything lies on the segment from `start` to `end`; `hit` (optional) gets the nearest.
  bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit = nullptr,
                uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal,
                CallSite where = {}) const;
  // Every collider touching or inside a sphere; `out` is cleared first. Returns the count.
  int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::UseGlobal, CallSite where = {}) const;
  // Whether a mesh collider marked as terrain is in the world.
  bool hasTerrain() const;

  // Triangles of the registered static, solid colliders on `layerMask` (for a navigation bake).
  void CollectStaticTriangles(TriangleMesh& out, uint32_t layerMask = kAllLayers) const;

  // Colliders in the world, joints registered, and joints linked now (for tests and tools).
  int colliderCount() const;
  int jointCount() const;
  int linkedJointCount() const;
  // Bodies a step left non-finite (from finite input near the float limit) and put back where they
  // were; NaN from game code never gets that far, so it stays 0 while the guards hold.
  int repairedBodyCount() const;

  void PhysicsStep(Engine& engine, float dt) override;
  FrameWork frameWork() const override { return FrameWork::Physics; }

  struct Impl; // the Bullet side, opaque outside the physics layer

private:
  friend class Collider;
  friend class Rigidbody;
  friend class CapsuleMover;
  friend class Joint;

  void Register(Collider& c);
  void Unregister(Collider& c);
  void Rebuild(Collider& c);
  void AttachBody(Rigidbody& rb);
  void DetachBody(Rigidbody& rb);
  void RegisterJoint(Joint& j);
  void UnregisterJoint(Joint& j);
  void RelinkJoint(Joint& j);
  bool AcceptQuery(std::string_view what, glm::vec3& origin, glm::vec3& direction, float& maxDistance,
                   CallSite where) const;

  std::unique_ptr<Impl> impl_;
};

// Triangles of the static, solid colliders in a scene's active objects, running or still being built.
void CollectStaticTriangles(const Scene& scene, TriangleMesh& out, uint32_t layerMask = kAllLayers);
// Appends one collider's shape as world-space triangles.
void AppendColliderTriangles(const Collider& collider, TriangleMesh& out);

} // namespace engine
