// The query side of PhysicsWorld: rays, sphere casts, line tests and overlaps, all through the
// broadphase and free of allocation once the scratch buffers have grown.
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// A Bullet result callback that asks the query's layer and trigger filter before each candidate.
template <typename Base> struct Filtered : Base {
  QueryFilter filter;
  template <typename... Args>
  explicit Filtered(const QueryFilter& f, Args&&... args) : Base(std::forward<Args>(args)...), filter(f) {}
  // Replaces Bullet's own group and mask test rather than adding to it, so the groups left in the
  // base callback have no say in a query.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Passes(proxy); }
};

using ClosestRay = Filtered<btCollisionWorld::ClosestRayResultCallback>;
using ClosestSweep = Filtered<btCollisionWorld::ClosestConvexResultCallback>;

// Gathers an entry per reported hit into the caller's vector, unsorted and possibly with several
// for one collider; RaycastAll sorts and thins them out afterwards.
struct AllRay final : Filtered<btCollisionWorld::RayResultCallback> {
  const PhysicsWorld::Impl& impl;
  btVector3 from, to;
  float length;
  std::vector<RaycastHit>& hits;
  AllRay(const btVector3& a, const btVector3& b, float len, const QueryFilter& f, const PhysicsWorld::Impl& i,
         std::vector<RaycastHit>& out)
      : Filtered(f), impl(i), from(a), to(b), length(len), hits(out) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet may hand over the normal in the object's own space. The basis alone turns it, since a
    // direction must not pick up the object's position.
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.emplace_back();
    impl.ToHit(r.m_collisionObject, from.lerp(to, r.m_hitFraction), normal, r.m_hitFraction * length, hits.back());
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction; // stays 1: keep looking
  }
};

struct Overlap final : Filtered<btCollisionWorld::ContactResultCallback> {
  const btCollisionObject* probe;
  std::vector<Collider*>& out;
  Overlap(const QueryFilter& f, const btCollisionObject* p, std::vector<Collider*>& o)
      : Filtered(f), probe(p), out(o) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // A positive distance is a gap: Bullet can report points that are near but still apart.
    // Exactly touching, at distance 0, counts as an overlap.
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    Collider* c = EntryOf(other)->collider;
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return 0;
  }
};

// A ray as Bullet wants it: two finite points. False when it cannot hit anything.
bool RayEnds(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, btVector3& from, btVector3& to,
             float& length) {
  const float dirLength = glm::length(direction);
  // Both tests are written negated so that NaN fails them as well, along with a zero direction and
  // a zero or negative distance.
  if (!(dirLength > 1e-12f) || !(maxDistance > 0)) return false;
  // An infinite distance becomes kMaxQueryDistance here, so the end point can be computed.
  length = std::min(maxDistance, kMaxQueryDistance);
  from = ToBt(origin);
  // The direction need not be unit length: direction (0, 0, 2) with length 5 ends 5 units along z
  // from the origin, not 10.
  to = ToBt(origin + direction / dirLength * length);
  return true;
}

} // namespace

// The closest-hit and collect-all queries both fill their results here. The object must have an
// entry behind it; rigidbody comes out null for a collider that no Rigidbody took over.
void PhysicsWorld::Impl::ToHit(const btCollisionObject* o, const btVector3& point, const btVector3& normal,
                               float distance, RaycastHit& hit) const {
  const PhysicsEntry* e = EntryOf(o);
  hit.point = ToGlm(point);
  hit.normal = glm::normalize(ToGlm(normal));
  hit.distance = distance;
  hit.collider = e->collider;
  hit.rigidbody = e->body;
  hit.transform = &e->collider->transform();
  hit.object = &e->collider->object();
}

bool PhysicsWorld::Impl::ClosestHit(const btVector3& from, const btVector3& to, float length, const QueryFilter& filter,
                                    RaycastHit& hit) const {
  ClosestRay cb(filter, from, to);
  world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  // The fraction runs from 0 at one end to 1 at the other: 0.25 on a ray of length 20 is a
  // distance of 5.
  ToHit(cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length, hit);
  return true;
}

// Works on copies because AcceptQuery takes its arguments by reference. On a refusal or a miss the
// caller's hit is left as it was.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers, CallSite where) const {
  glm::vec3 o = origin, d = direction;
  if (!AcceptQuery("raycast", o, d, maxDistance, where)) return false;
  btVector3 from, to;
  float length;
  if (!RayEnds(o, d, maxDistance, from, to, length)) return false;
  return impl_->ClosestHit(from, to, length, impl_->Filter(layerMask, triggers, queriesHitTriggers), hit);
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& out,
                             float maxDistance, uint32_t layerMask, QueryTriggers triggers, CallSite where) const {
  out.clear();
  glm::vec3 o = origin, d = direction;
  if (!AcceptQuery("raycast", o, d, maxDistance, where)) return 0;
  btVector3 from, to;
  float length;
  if (!RayEnds(o, d, maxDistance, from, to, length)) return 0;
  // One buffer per world keeps its capacity between calls, so two RaycastAll calls on the same
  // world must not run at once.
  auto& scratch = impl_->hitScratch;
  scratch.clear();
  AllRay cb(from, to, length, impl_->Filter(layerMask, triggers, queriesHitTriggers), *impl_, scratch);
  impl_->world.rayTest(from, to, cb);
  // Sorting first makes a collider's first entry its nearest. Hits mesh 7, box 5, mesh 3 become 3,
  // 5, 7, and the 7 is dropped below because the mesh is already in out.
  std::sort(scratch.begin(), scratch.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  // A mesh can be crossed more than once: each collider reports its nearest hit only.
  for (const RaycastHit& h : scratch)
    if (std::none_of(out.begin(), out.end(), [&](const RaycastHit& o) { return o.collider == h.collider; }))
      out.push_back(h);
  return static_cast<int>(out.size());
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggers triggers, CallSite where) const {
  glm::vec3 o = origin, d = direction;
  if (!AcceptQuery("sphere cast", o, d, maxDistance, where) ||
      !AcceptFinite("physics", "sphere cast radius", {}, where, radius))
    return false;
  btVector3 from, to;
  float length;
  if (!(radius > 0) || !RayEnds(o, d, maxDistance, from, to, length)) return false;
  btSphereShape sphere(radius);
  ClosestSweep cb(impl_->Filter(layerMask, triggers, queriesHitTriggers), from, to);
  const btQuaternion identity = btQuaternion::getIdentity();
  impl_->world.convexSweepTest(&sphere, btTransform(identity, from), btTransform(identity, to), cb);
  if (!cb.hasHit()) return false;
  // The distance is how far the sphere's centre travelled, whereas the point lies where the
  // surfaces met.
  impl_->ToHit(cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length, hit);
  return true;
}

bool PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit, uint32_t layerMask,
                            QueryTriggers triggers, CallSite where) const {
  glm::vec3 a = start, b = end;
  if (!AcceptFinite("physics", "linecast", {}, where, a, b)) return false;
  RaycastHit local;
  // The segment's own length is the reach, so nothing past the end is hit. Equal points give a
  // zero direction, which RayEnds refuses, and the answer is false.
  return Raycast(a, b - a, hit ? *hit : local, glm::length(b - a), layerMask, triggers, where);
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                QueryTriggers triggers, CallSite where) const {
  out.clear();
  glm::vec3 c = center;
  if (!AcceptFinite("physics", "overlap sphere", {}, where, c, radius) || !(radius > 0)) return 0;
  btSphereShape sphere(radius);
  // The probe is tested without being added to the world, so it leaves no trace there; it and its
  // shape need to live just for this call.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
  Overlap cb(impl_->Filter(layerMask, triggers, queriesHitTriggers), &probe, out);
  impl_->world.contactTest(&probe, cb);
  return static_cast<int>(out.size());
}

} // namespace engine
