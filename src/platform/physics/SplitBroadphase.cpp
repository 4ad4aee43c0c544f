#include "platform/physics/SplitBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <utility>

namespace engine {

namespace {

// Adds the pairs a search of the other tree finds, as Bullet's own tree search does (lower id
// first), and counts them for the searching tree's pair cleanup.
struct CrossPairs final : btDbvt::ICollide {
  btOverlappingPairCache& pairs;
  btDbvtBroadphase& searcher;
  const btDbvtNode* leaf;
  CrossPairs(btOverlappingPairCache& p, btDbvtBroadphase& s, const btDbvtNode* l) : pairs(p), searcher(s), leaf(l) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    auto* pa = static_cast<btDbvtProxy*>(a->data);
    auto* pb = static_cast<btDbvtProxy*>(b->data);
    if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
    pairs.addOverlappingPair(pa, pb);
    ++searcher.m_newpairs;
  }
  void Process(const btDbvtNode* n) override { Process(n, leaf); }
};

// Pairs of `proxy` (in `owner`) with whatever in `other` its leaf overlaps.
void Search(btDbvtBroadphase& other, btDbvtBroadphase& owner, btOverlappingPairCache& pairs, btDbvtProxy* proxy) {
  CrossPairs found(pairs, owner, proxy->leaf);
  for (btDbvt& set : other.m_sets) set.collideTTpersistentStack(set.m_root, proxy->leaf, found);
}

} // namespace

SplitBroadphase::SplitBroadphase() {
  driven_.m_deferedcollide = true; // it never searches itself; its calculateOverlappingPairs says why
}

bool SplitBroadphase::Responds(const void* collisionObject) {
  const auto* o = static_cast<const btCollisionObject*>(collisionObject);
  return !o->isStaticOrKinematicObject() || !o->hasContactResponse();
}

int SplitBroadphase::responderCount() const { return responders_.m_sets[0].m_leaves + responders_.m_sets[1].m_leaves; }

int SplitBroadphase::drivenCount() const { return driven_.m_sets[0].m_leaves + driven_.m_sets[1].m_leaves; }

// A proxy's id tells its tree: responders' ids are odd, driven ones even.
btDbvtBroadphase& SplitBroadphase::TreeOf(const btBroadphaseProxy* proxy) {
  return proxy->m_uniqueId % 2 ? responders_ : driven_;
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int group, int mask, btDispatcher* dispatcher) {
  const bool responds = Responds(userPtr);
  btDbvtBroadphase& tree = responds ? responders_ : driven_;
  nextId_ += nextId_ % 2 == responds ? 2 : 1;
  tree.m_gid = nextId_ - 1; // the tree numbers its new proxy m_gid + 1
  auto* proxy =
      static_cast<btDbvtProxy*>(tree.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
  Search(Other(tree), tree, pairs_, proxy);
  return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  TreeOf(proxy).destroyProxy(proxy, dispatcher);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  btDbvtBroadphase& tree = TreeOf(proxy);
  // Bullet moves a leaf (and searches its own tree for pairs) only when the box left the leaf's
  // margin or the proxy comes back from the resting set: the other tree is searched on the same terms.
  const bool resting = proxy->stage == btDbvtBroadphase::STAGECOUNT;
  const unsigned moved = tree.m_updates_done;
  tree.setAabb(proxy, aabbMin, aabbMax, dispatcher);
  if (resting || tree.m_updates_done != moved) Search(Other(tree), tree, pairs_, proxy);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  responders_.rayTest(from, to, callback, aabbMin, aabbMax);
  driven_.rayTest(from, to, callback, aabbMin, aabbMax);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  responders_.aabbTest(aabbMin, aabbMax, callback);
  driven_.aabbTest(aabbMin, aabbMax, callback);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  responders_.calculateOverlappingPairs(dispatcher);
  // The driven tree keeps its upkeep (rebalancing, resting leaves, dropping pairs that parted) but
  // not the deferred tree-against-tree search that its flag would otherwise run here.
  driven_.m_deferedcollide = false;
  driven_.calculateOverlappingPairs(dispatcher);
  driven_.m_deferedcollide = true;
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  const bool haveResponders = responderCount() > 0, haveDriven = drivenCount() > 0;
  if (!haveResponders && !haveDriven) return responders_.getBroadphaseAabb(aabbMin, aabbMax);
  (haveResponders ? responders_ : driven_).getBroadphaseAabb(aabbMin, aabbMax);
  if (!haveResponders || !haveDriven) return;
  btVector3 min, max;
  driven_.getBroadphaseAabb(min, max);
  aabbMin.setMin(min);
  aabbMax.setMax(max);
}

void SplitBroadphase::resetPool(btDispatcher* dispatcher) {
  if (responderCount() + drivenCount() > 0) return;
  responders_.resetPool(dispatcher);
  driven_.resetPool(dispatcher);
  driven_.m_deferedcollide = true;
  nextId_ = 0;
}

} // namespace engine
