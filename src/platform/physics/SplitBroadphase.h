#pragma once
// Inside the physics layer only: the broadphase of PhysicsWorld. Two dynamic AABB trees share one
// pair cache. The responders' tree holds what a contact or an overlap can be reported for against
// anything: dynamic bodies and triggers. The driven tree holds solid colliders nothing pushes:
// static colliders, kinematic bodies and movers. Two driven colliders never make a pair, so a
// driven collider that moves searches the responders' tree only; a responder searches both. In a
// team match the ~190 kinematic hit limbs move every step and the responders' tree is nearly empty,
// so their pair search costs next to nothing. Rays and box queries walk both trees.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine {

class SplitBroadphase final : public btBroadphaseInterface {
public:
  SplitBroadphase();
  SplitBroadphase(const SplitBroadphase&) = delete;
  SplitBroadphase& operator=(const SplitBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void resetPool(btDispatcher* dispatcher) override;
  void printStats() override {}

private:
  // Which tree a collision object joins, from the flags it carries when it enters the world.
  static bool Responds(const void* collisionObject);
  int responderCount() const;
  int drivenCount() const;
  btDbvtBroadphase& TreeOf(const btBroadphaseProxy* proxy);
  btDbvtBroadphase& Other(const btDbvtBroadphase& tree) { return &tree == &responders_ ? driven_ : responders_; }

  btHashedOverlappingPairCache pairs_; // before the trees, which hold it
  btDbvtBroadphase responders_{&pairs_};
  btDbvtBroadphase driven_{&pairs_};
  int nextId_ = 0; // the last proxy id: ids key the shared pair cache, so both trees draw from one count
};

} // namespace engine
