#include "platform/physics/CapsuleMover.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kMaxSlides = 4;
constexpr float kMinMove = 1e-6f;
const glm::vec3 kUp(0, 1, 0);

// Closest blocking hit of a sweep: skips the mover itself, triggers, layers and pairs it does not
// collide with, and surfaces it is already leaving (they face along the motion).
struct MoverSweep final : btCollisionWorld::ClosestConvexResultCallback {
  const PhysicsWorld::Impl& impl;
  const Collider& self;
  btVector3 dir;
  MoverSweep(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& i, const Collider& c)
      : ClosestConvexResultCallback(from, to), impl(i), self(c), dir((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsEntry* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || e->collider == &self || e->collider->isTrigger()) return false;
    return impl.LayersCollide(self.object().layer(), e->layer) && !impl.PairIgnored(self, *e->collider);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// A sideways hit outranks a ground or ceiling hit as "what the move stopped on".
void Note(RaycastHit& block, const RaycastHit& hit, bool sideways) {
  const bool haveSideways = block.collider && block.normal.y > -0.3f && block.normal.y < 0.3f;
  if (sideways || !haveSideways) block = hit;
}
} // namespace

void CapsuleMover::KeepSettingsFinite(CallSite where) {
  KeepFinite({{stepOffset, good_.stepOffset, "mover step offset"},
              {slopeLimit, good_.slopeLimit, "mover slope limit"},
              {skinWidth, good_.skinWidth, "mover skin width"},
              {gravity, good_.gravity, "mover gravity"},
              {verticalSpeed, good_.verticalSpeed, "mover vertical speed"}},
             "physics", object().name(), where);
}

// A pose made non-finite by game code goes back to where the mover last stood; false when there
// is no such place yet (the move is refused).
bool CapsuleMover::KeepPoseFinite(const glm::vec3& start, CallSite where) {
  glm::vec3 checked = start;
  if (AcceptFinite("physics", "mover pose", object().name(), where, checked)) return true;
  if (good_.posed) transform().SetPositionAndRotation(good_.position, good_.rotation);
  return false;
}

bool CapsuleMover::Walkable(const glm::vec3& normal) const {
  return normal.y >= std::cos(glm::radians(std::clamp(slopeLimit, 0.f, 90.f))) - 1e-4f;
}

RaycastHit CapsuleMover::lastHit() const { return ObjectDB::IsAlive(lastHitId_) ? lastHit_ : RaycastHit{}; }

bool CapsuleMover::Sweep(const glm::vec3& from, const glm::vec3& to, RaycastHit& hit) const {
  const PhysicsEntry* e = entry_;
  const float length = glm::length(to - from);
  if (length < kMinMove) return false;
  const auto* shape = static_cast<const btConvexShape*>(e->childShape ? e->childShape.get() : e->shape.get());
  const btQuaternion upright = btQuaternion::getIdentity();
  MoverSweep cb(ToBt(from), ToBt(to), *world_->impl_, *this);
  world_->impl_->world.convexSweepTest(shape, btTransform(upright, ToBt(from)), btTransform(upright, ToBt(to)), cb);
  if (!cb.hasHit()) return false;
  world_->impl_->ToHit(cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                       cb.m_closestHitFraction * length, hit);
  return true;
}

// Moves the capsule centre along `motion`, sliding along what it meets. A lateral move treats
// unwalkable slopes as upright walls, so it never climbs them.
glm::vec3 CapsuleMover::Slide(glm::vec3 p, glm::vec3 motion, bool lateral, Attempt& a) const {
  for (int i = 0; i < kMaxSlides && glm::length(motion) > kMinMove; ++i) {
    RaycastHit hit;
    if (!Sweep(p, p + motion, hit)) return p + motion;
    const float length = glm::length(motion);
    const glm::vec3 dir = motion / length;
    const float travel = std::max(0.f, hit.distance - skinWidth);
    p += dir * travel;
    glm::vec3 n = hit.normal;
    const bool ground = Walkable(n) || (!lateral && OnLedge(hit, p, a.highestLedge));
    if (ground)
      a.flags |= kCollidedBelow;
    else if (n.y < -0.3f)
      a.flags |= kCollidedAbove;
    else
      a.flags |= kCollidedSides;
    Note(a.block, hit, lateral && !ground);
    if (!lateral && ground) return p; // landed
    if (lateral && !Walkable(n) && std::abs(n.y) < 0.999f) n = glm::normalize(glm::vec3(n.x, 0, n.z));
    motion = dir * (length - travel);
    motion -= n * glm::dot(motion, n);
  }
  return p;
}

// A capsule resting on a step's edge meets it with a slanted normal; the top beside the contact
// tells an edge (flat top: ground) from a steep slope.
bool CapsuleMover::OnLedge(const RaycastHit& hit, const glm::vec3& centre, float highest) const {
  glm::vec3 out(hit.point.x - centre.x, 0, hit.point.z - centre.z);
  if (glm::length(out) < 1e-4f || hit.point.y > std::min(centre.y, highest)) return false;
  out = glm::normalize(out) * 0.02f;
  QueryFilter filter;
  filter.mask = world_->impl_->layerMatrix[static_cast<uint32_t>(object().layer()) & 31];
  filter.triggers = false;
  filter.skip = entry_->object.get();
  const btVector3 from = ToBt(hit.point + out + kUp * 0.05f), to = ToBt(hit.point + out - kUp * 0.05f);
  RaycastHit top;
  return world_->impl_->ClosestHit(from, to, 0.1f, filter, top) && Walkable(top.normal);
}

// One try at a move: lifted by the step height (or not), sideways, then down onto what is below.
CapsuleMover::Attempt CapsuleMover::Try(const glm::vec3& start, const glm::vec3& motion, bool lift) const {
  Attempt a;
  const float feet = start.y - std::abs(height() * transform().lossyScale().y) * 0.5f;
  a.highestLedge = feet + stepOffset + skinWidth; // nothing higher counts as a step
  glm::vec3 p = start;
  RaycastHit hit;
  float lifted = 0;
  if (lift) {
    lifted = Sweep(p, p + kUp * stepOffset, hit) ? std::max(0.f, hit.distance - skinWidth) : stepOffset;
    p.y += lifted;
  }
  p = Slide(p, glm::vec3(motion.x, 0, motion.z), true, a);
  if (motion.y > 0) {
    p.y -= Sweep(p, p - kUp * lifted, hit) ? std::max(0.f, hit.distance - skinWidth) : lifted;
    p = Slide(p, kUp * motion.y, false, a);
  } else {
    const float fall = lifted - motion.y;
    const float snap = isGrounded() ? stepOffset : 0; // keeps to the ground walking down steps and slopes
    if (Sweep(p, p - kUp * (fall + snap + skinWidth), hit)) {
      const bool ground = Walkable(hit.normal) || OnLedge(hit, p, a.highestLedge);
      const float drop = std::max(0.f, hit.distance - skinWidth);
      if (ground) {
        p.y -= std::min(fall + snap, drop);
        a.flags |= kCollidedBelow;
        Note(a.block, hit, false);
      } else {
        a.steepLanding = lift && drop < lifted;
        p = Slide(p, -kUp * fall, false, a);
      }
    } else {
      p.y -= fall;
    }
  }
  a.position = p;
  return a;
}

uint8_t CapsuleMover::Move(glm::vec3 motion, CallSite where) {
  velocity_ = glm::vec3(0);
  if (!AcceptFinite("physics", "mover motion", object().name(), where, motion)) return flags_;
  KeepSettingsFinite(where);
  Transform& t = transform();
  if (!entry_ || !entry_->object) { // no world: nothing to meet
    t.SetPosition(t.position() + motion);
    return flags_ = 0;
  }
  const glm::vec3 offset = t.rotation() * (center() * glm::abs(t.lossyScale()));
  const glm::vec3 start = t.position() + offset;
  if (!KeepPoseFinite(start, where)) return flags_;
  const bool lift = isGrounded() && stepOffset > 0 && glm::length(glm::vec3(motion.x, 0, motion.z)) > kMinMove;
  Attempt a = Try(start, motion, lift);
  if (a.steepLanding) {
    a = Try(start, motion, false); // a lift must not carry it up a steep slope
  } else if (lift && (a.flags & (kCollidedSides | kCollidedAbove))) {
    // A lift can carry the top of the capsule into a roof the capsule fits under: keep the try
    // that got farther.
    Attempt plain = Try(start, motion, false);
    auto across = [&](const Attempt& t) {
      return glm::length(glm::vec2(t.position.x - start.x, t.position.z - start.z));
    };
    if (across(plain) > across(a) + kMinMove) a = plain;
  }
  flags_ = a.flags;
  if (a.block.collider) {
    lastHit_ = a.block;
    lastHitId_ = a.block.collider->Id();
  }
  t.SetPosition(a.position - offset);
  good_.position = t.position();
  good_.rotation = t.rotation();
  good_.posed = true;
  // Queries later this frame see the capsule where it now is.
  entry_->object->setWorldTransform(btTransform(ToBt(t.rotation()), ToBt(t.position())));
  world_->impl_->world.updateSingleAabb(entry_->object.get());
  return flags_;
}

uint8_t CapsuleMover::SimpleMove(glm::vec3 velocity, float dt, CallSite where) {
  if (!AcceptFinite("physics", "mover velocity", object().name(), where, velocity, dt) || !(dt > 0)) return flags_;
  KeepSettingsFinite(where);
  if (isGrounded() && verticalSpeed < 0) verticalSpeed = 0;
  verticalSpeed -= gravity * dt;
  const glm::vec3 before = transform().position();
  Move(glm::vec3(velocity.x * dt, verticalSpeed * dt, velocity.z * dt), where);
  if ((isGrounded() && verticalSpeed < 0) || ((flags_ & kCollidedAbove) && verticalSpeed > 0)) verticalSpeed = 0;
  velocity_ = (transform().position() - before) / dt;
  return flags_;
}

} // namespace engine
