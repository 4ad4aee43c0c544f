#pragma once
// Inside the physics layer only: the Bullet side of PhysicsWorld. Never include this from game code.

#include "platform/core/ObjectDB.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SplitBroadphase.h"
#include "platform/physics/TriangleMesh.h"

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/FiniteGuard.h"
#include <bit>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

class Collider;
class Joint;
class Rigidbody;

enum class Motion : uint8_t { Static, Dynamic, Kinematic };

// Entries by their index in Impl::entries, as bits: those a notice marked since the last step,
// visited in index order (the order a walk over every entry would meet them).
struct EntryMarks {
  std::vector<uint64_t> words;
  void Fit(size_t count) {
    if (words.size() * 64 < count) words.resize((count + 63) / 64);
  }
  void Set(size_t i) { words[i / 64] |= uint64_t(1) << (i % 64); }
  bool Take(size_t i) {
    const uint64_t bit = uint64_t(1) << (i % 64);
    const bool on = (words[i / 64] & bit) != 0;
    words[i / 64] &= ~bit;
    return on;
  }
  // Visits and clears the marks; a mark made meanwhile in a word already visited waits for next time.
  template <typename Fn> void Drain(Fn&& fn) {
    for (size_t w = 0; w < words.size(); ++w)
      for (uint64_t bits = std::exchange(words[w], 0); bits; bits &= bits - 1)
        fn(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
  }
};

// One registered collider and the Bullet objects made for it. It watches the object's transform,
// with the other entries on the same transform chained behind it.
struct PhysicsEntry final : TransformWatcher {
  PhysicsWorld::Impl* impl = nullptr;
  PhysicsEntry* nextOnTransform = nullptr;
  Collider* collider = nullptr;
  ObjectId id;
  Rigidbody* body = nullptr; // set when a Rigidbody drives it
  Motion motion = Motion::Static;
  size_t index = 0;   // in Impl::entries
  glm::vec3 scale{1}; // the object's scale the shape was built for
  int layer = 0;      // the object's layer as of the last step; its bit is the proxy's filter group
  std::unique_ptr<btCollisionShape> childShape; // the collider's own shape, when offset inside `shape`
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
  std::shared_ptr<const TriangleMesh> meshRef;       // keeps the arrays' memory alive
  std::unique_ptr<btCollisionObject> object;         // a btRigidBody when `body` is set
  btTransform lastPose = btTransform::getIdentity(); // the last finite pose Bullet was given or gave back
  // Kinematic bodies: the pose before the last push, the step that push was for, and the step
  // whose move Bullet's velocities were last worked out for.
  btTransform previousPose = btTransform::getIdentity();
  uint64_t movedFor = 0, velocityFor = 0;

  btRigidBody* rigid() const { return body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
  void OnTransformChanged(Transform& t) override;
  void OnLayerChanged(Transform& t) override;
};

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline bool Finite(const glm::vec3& v) { return IsFinite(v); }
inline bool Finite(const glm::quat& q) { return IsFinite(q); }
inline PhysicsEntry* EntryOf(const btCollisionObject* o) { return static_cast<PhysicsEntry*>(o->getUserPointer()); }

// One registered joint and its Bullet constraint, made while both of its bodies are in the world.
struct JointEntry {
  Joint* joint = nullptr;
  size_t index = 0; // in Impl::joints
  std::unique_ptr<btTypedConstraint> constraint;
  const PhysicsEntry* a = nullptr; // the joint's own body and the connected one, while linked
  const PhysicsEntry* b = nullptr;
};

// What a query lets through: a layer mask, triggers or not, and one collider to skip. It reads the
// broadphase proxy and its object only, which the query touches anyway: no pointer chase.
struct QueryFilter {
  uint32_t mask = kAllLayers;
  bool triggers = true;
  const btCollisionObject* skip = nullptr;
  bool Passes(const btBroadphaseProxy* proxy) const {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == skip || !o->getUserPointer()) return false;
    if (!triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
};

// Decides which pairs the broadphase keeps: the layer matrix, pair ignores, and no pair of two
// colliders that cannot move into each other.
struct PairFilter final : btOverlapFilterCallback {
  const PhysicsWorld::Impl* impl = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Bullet's dynamics world with savings for the ~190 animated hit limbs of a match. A step refreshes
// the bounds of awake dynamic bodies only: static and kinematic colliders and movers get new bounds
// when they are moved (PushPoses, a mover's move). A kinematic body's velocities (its last step's
// move) are worked out when something uses them, not for every body every step: the solver for the
// bodies in its contacts and joints, the contact events, Rigidbody's getters. And with no dynamic
// body in the world there is nothing to solve, so the islands are neither built nor solved.
struct StepWorld final : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  uint64_t steps = 0; // steps begun
  float lastStep = 0; // the length of the latest
  void updateAabbs() override;
  void saveKinematicState(btScalar) override {}
  void calculateSimulationIslands() override;
  void solveConstraints(btContactSolverInfo& info) override;
  // Gives a kinematic body the velocities of its move in the latest step, once a step.
  void FreshenVelocity(PhysicsEntry& e) const;
};

struct PhysicsWorld::Impl {
  struct Pair {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    ObjectId idA, idB;
    const btPersistentManifold* manifold = nullptr;
    bool trigger = false;
  };
  enum class EventKind : uint8_t { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    Pair pair;
    Collision forA, forB; // made before any delivery: callbacks may free the manifold
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  SplitBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter pairFilter;

  std::vector<PhysicsEntry*> entries; // owned
  std::vector<JointEntry*> joints;    // owned
  bool jointsPending = false;         // a body was built or a joint changed: try the unlinked joints
  int repairedBodies = 0;             // put back after a step left them non-finite
  std::vector<PhysicsEntry*> changed; // scratch: moved by game code this step
  EntryMarks moved, relayered;        // noticed since the last step: a transform or layer change
  uint32_t layerMatrix[kLayerCount];
  std::unordered_set<uint64_t> ignoredPairs; // keyed by the two colliders' slots
  std::vector<Pair> previous, current;
  std::vector<Event> events;
  mutable std::vector<RaycastHit> hitScratch;

  Impl();
  bool LayersCollide(int a, int b) const;
  bool PairIgnored(const Collider& a, const Collider& b) const;
  QueryFilter Filter(uint32_t mask, QueryTriggers triggers, bool globalTriggers) const;
  void Build(PhysicsEntry& e);
  void Remove(PhysicsEntry& e);
  void LinkJoints();
  void Link(JointEntry& j);
  void Unlink(JointEntry& j);
  void Watch(PhysicsEntry& e);
  void Unwatch(PhysicsEntry& e);
  void PushPoses();
  void Relayer(PhysicsEntry& e, int layer);
  void PullPoses(float dt);
  bool PullPose(PhysicsEntry& e);
  void FindContacts();
  void Deliver();
  void DropPairsOf(const Collider& c);
  void RefreshPairs(); // after a matrix or ignore change: pairs are re-decided
  bool ClosestHit(const btVector3& from, const btVector3& to, float length, const QueryFilter& filter,
                  RaycastHit& hit) const;
  void ToHit(const btCollisionObject* o, const btVector3& point, const btVector3& normal, float distance,
             RaycastHit& hit) const;
};

// Takes an owned entry out of its list (each entry keeps its own index) and frees it.
template <typename Entry> void SwapErase(std::vector<Entry*>& list, Entry* e) {
  list[e->index] = list.back();
  list[e->index]->index = e->index;
  list.pop_back();
  delete e;
}

uint64_t PairKey(const Collider& a, const Collider& b);
btTransform PoseOf(const Collider& c);

} // namespace engine
