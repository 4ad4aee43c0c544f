/*
 * Keeps Bullet in step with the scene's colliders and bodies, and turns its contacts into
 * component callbacks. A registered collider has an entry that Build gives a Bullet object and
 * Remove strips again, so a change of scale or body is a Remove followed by a Build. Transform and
 * layer changes just set marks by entry index. PhysicsStep pushes the marked poses in, links
 * joints, steps, pulls dynamic poses back, then compares the touching pairs with the last step's
 * and delivers enter, stay and exit. Kinematic velocities are worked out on demand and stamped
 * with the step counter.
 */
#include "platform/physics/PhysicsInternal.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>

namespace engine {

namespace {
constexpr float kTouchSlop = 0.005f; // a contact this far apart still counts as touching
constexpr float kMinExtent = 0.001f; // shapes never collapse to nothing
// The change in world scale, per axis, that PushPoses lets pass before it rebuilds a collider; it
// absorbs rounding in the scale computation.
constexpr float kScaleTolerance = 1e-4f;

bool Solid(const PhysicsEntry& e) { return !e.collider->isTrigger(); }

// Delivers to every active component of an object; index loop, as callbacks may add components.
template <typename Fn> void SendToObject(SceneObject& o, Fn&& fn) {
  const auto& comps = o.components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (Component* c = comps[i].get(); c->isActiveAndEnabled()) fn(*c);
}

// Zero for a collider without a rigid body. A kinematic body's value is current only after
// FreshenVelocity, which FindContacts calls before it builds a Collision.
glm::vec3 VelocityOf(const PhysicsEntry& e) {
  const btRigidBody* rb = e.rigid();
  return rb ? ToGlm(rb->getLinearVelocity()) : glm::vec3(0);
}

// Describes one contact as self sees it; FindContacts calls it twice with the entries swapped, so
// each side gets its own normal, points and velocity sign.
Collision MakeCollision(const btPersistentManifold& m, const PhysicsEntry& self, const PhysicsEntry& other) {
  Collision c;
  c.collider = other.collider;
  c.rigidbody = other.body;
  c.transform = &other.collider->transform();
  c.object = &other.collider->object();
  c.thisCollider = self.collider;
  // Velocity of the other as seen from self: with self at 3 along x and the other at -1, the
  // result is -4.
  c.relativeVelocity = VelocityOf(other) - VelocityOf(self);
  // Bullet picks which collider is body 0, regardless of the order of the pair, so the side has to
  // be looked up before normals and points are read.
  const bool selfIsA = m.getBody0() == self.object.get();
  // The contacts array has a fixed size. Points beyond it are left out of the impulse sum too.
  const int n = std::min(m.getNumContacts(), static_cast<int>(c.contacts.size()));
  for (int i = 0; i < n; ++i) {
    const btManifoldPoint& p = m.getContactPoint(i);
    // Bullet's normal points from body 1 toward body 0.
    const glm::vec3 normal = ToGlm(p.m_normalWorldOnB) * (selfIsA ? 1.f : -1.f);
    c.contacts[static_cast<size_t>(i)] = {ToGlm(selfIsA ? p.getPositionWorldOnA() : p.getPositionWorldOnB()), normal,
                                          p.getDistance()};
    c.impulse += normal * p.getAppliedImpulse();
  }
  c.contactCount = n;
  return c;
}

// A manifold can outlive the touch itself, holding points that have drifted apart, so its
// existence alone does not prove a contact. One point near enough will do.
bool Touching(const btPersistentManifold& m) {
  for (int i = 0; i < m.getNumContacts(); ++i)
    if (m.getContactPoint(i).getDistance() <= kTouchSlop) return true;
  return false;
}
} // namespace

// The smaller slot goes in the high half, so the order of the arguments does not matter: slots 7
// and 3 give 3 << 32 | 7 either way. Unregister takes the halves apart again and relies on this
// layout.
uint64_t PairKey(const Collider& a, const Collider& b) {
  const uint32_t x = a.Id().slot, y = b.Id().slot;
  return x < y ? (uint64_t(x) << 32 | y) : (uint64_t(y) << 32 | x);
}

btTransform PoseOf(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// Bullet asks this when two boxes begin to overlap and then keeps the pair. A later change to
// layers, ignores or motion therefore takes effect on an existing pair only once a proxy is
// refreshed or re-added.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
  const PhysicsEntry* a = EntryOf(static_cast<btCollisionObject*>(pa->m_clientObject));
  const PhysicsEntry* b = EntryOf(static_cast<btCollisionObject*>(pb->m_clientObject));
  if (!a || !b) return true; // a query's own probe
  // Two colliders that are never pushed touch only to report a trigger.
  const bool aDriven = a->motion != Motion::Dynamic, bDriven = b->motion != Motion::Dynamic;
  // Of the pairs without a dynamic body, those that get past this block have at least one
  // kinematic side and at least one trigger.
  if (aDriven && bDriven) {
    if (a->motion == Motion::Static && b->motion == Motion::Static) return false;
    if (Solid(*a) && Solid(*b)) return false;
  }
  if (!impl->LayersCollide(a->layer, b->layer)) return false;
  return !impl->PairIgnored(*a->collider, *b->collider);
}

// Narrows Bullet's pass over the world's objects to awake dynamic bodies. Static and kinematic
// colliders that were moved get their box from PushPoses instead, so a new way of moving them must
// update the box itself.
void StepWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (btRigidBody* body = m_nonStaticRigidBodies[i]; !body->isStaticOrKinematicObject() && body->isActive())
      updateSingleAabb(body);
}

// Works out a kinematic body's velocity when someone needs it, at most once per step, from the two
// poses PushPoses recorded. Moving 0.2 units in a step of 0.02 s gives 10 units per second; a body
// not moved for this step gets zero.
void StepWorld::FreshenVelocity(PhysicsEntry& e) const {
  btRigidBody* body = e.rigid();
  if (e.motion != Motion::Kinematic || !body || e.velocityFor == steps) return;
  e.velocityFor = steps;
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  if (e.movedFor == steps) btTransformUtil::calculateVelocity(e.previousPose, e.lastPose, lastStep, linear, angular);
  body->setLinearVelocity(linear);
  body->setAngularVelocity(angular);
}

void StepWorld::calculateSimulationIslands() {
  if (m_nonStaticRigidBodies.size() > 0) btDiscreteDynamicsWorld::calculateSimulationIslands();
}

// Solving reads the islands of this step: it is skipped whenever they are.
void StepWorld::solveConstraints(btContactSolverInfo& info) {
  if (m_nonStaticRigidBodies.size() == 0) return;
  // Just kinematic objects need this, as dynamic ones already carry their velocity.
  auto freshen = [this](const btCollisionObject* o) {
    if (o->isKinematicObject())
      if (PhysicsEntry* e = EntryOf(o)) FreshenVelocity(*e);
  };
  // The solver reads the velocities of both sides of a contact or joint, so they must be set
  // before the base call. Kinematic bodies that touch nothing and hold no joint cost nothing here.
  for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
    const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
    freshen(m->getBody0());
    freshen(m->getBody1());
  }
  for (int i = 0; i < m_constraints.size(); ++i) {
    freshen(&m_constraints[i]->getRigidBodyA());
    freshen(&m_constraints[i]->getRigidBodyB());
  }
  return btDiscreteDynamicsWorld::solveConstraints(info);
}

PhysicsWorld::Impl::Impl() {
  // Every layer starts out colliding with every other.
  std::fill(std::begin(layerMatrix), std::end(layerMatrix), kAllLayers);
  pairFilter.impl = this;
  // Set before any collider can register, because Bullet consults the callback at the time a pair
  // forms.
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  world.setGravity(btVector3(0, -9.81f, 0));
}

bool PhysicsWorld::Impl::LayersCollide(int a, int b) const {
  // The mask keeps the row within 0 to 31 whatever the layer. The public LayersCollide rejects
  // layers out of range before it gets here.
  return (layerMatrix[static_cast<uint32_t>(a) & 31] & LayerBit(b)) != 0;
}

bool PhysicsWorld::Impl::PairIgnored(const Collider& a, const Collider& b) const {
  return !ignoredPairs.empty() && ignoredPairs.count(PairKey(a, b)) != 0;
}

QueryFilter PhysicsWorld::Impl::Filter(uint32_t mask, QueryTriggers triggers, bool globalTriggers) const {
  QueryFilter f;
  f.mask = mask;
  // An explicit Collide wins over the world's setting: with globalTriggers false, Collide still
  // gives true while UseGlobal gives false.
  f.triggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && globalTriggers);
  return f;
}

// ---- Building Bullet objects ----------------------------------------------------------------

namespace {
// Expects a scale without negative parts, as Build passes it. A null result means the collider has
// no shape for now and Build leaves it without a Bullet object. For a mesh it also fills the
// entry's meshRef and meshArrays, which must live as long as the shape.
std::unique_ptr<btCollisionShape> MakeShape(PhysicsEntry& e, const glm::vec3& scale) {
  const Collider& c = *e.collider;
  switch (c.shape()) {
  case ColliderShape::Box: {
    // Bullet takes half extents: size 2 at scale 3 gives 2 * 0.5 * 3 = 3 per axis.
    const glm::vec3 half = glm::max(glm::abs(static_cast<const BoxCollider&>(c).size()) * 0.5f * scale, kMinExtent);
    return std::make_unique<btBoxShape>(ToBt(half));
  }
  case ColliderShape::Sphere: {
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    const float r = std::abs(static_cast<const SphereCollider&>(c).radius()) * std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
  }
  case ColliderShape::Capsule:
  case ColliderShape::Mover: {
    const auto& cap = static_cast<const CapsuleCollider&>(c);
    const float r = std::max(std::abs(cap.radius()) * std::max(scale.x, scale.z), kMinExtent);
    const float h = std::abs(cap.height()) * scale.y;
    // Bullet measures a capsule between the centres of its caps, so both radii come off the full
    // height: height 2 with radius 0.5 leaves 1. When the height is below two radii the result is
    // 0, which is a sphere.
    return std::make_unique<btCapsuleShape>(r, std::max(h - 2 * r, 0.f));
  }
  case ColliderShape::Mesh: {
    const auto& mesh = static_cast<const MeshCollider&>(c).mesh();
    if (!mesh || mesh->triangleCount() == 0) return nullptr; // inert until it gets a mesh
    // Bullet does not check indices against the vertex count; one past the end would have it read
    // beyond the array.
    const auto bad = std::find_if(mesh->indices.begin(), mesh->indices.end(),
                                  [&](uint32_t i) { return i >= mesh->vertices.size(); });
    if (bad != mesh->indices.end()) {
      log::Error("physics: mesh collider on '{}': index {} at entry {} is past the {} vertices", c.object().name(),
                 *bad, bad - mesh->indices.begin(), mesh->vertices.size());
      return nullptr;
    }
    // The index and vertex arrays are not copied: Bullet reads them straight from the mesh, so the
    // entry holds a reference for as long as the shape exists.
    e.meshRef = mesh;
    e.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->triangleCount()), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(mesh->vertices.size()),
        const_cast<btScalar*>(&mesh->vertices[0].x), static_cast<int>(sizeof(glm::vec3)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArrays.get(), true);
    // Scaling sits on the shape, so the mesh data itself stays unscaled.
    shape->setLocalScaling(ToBt(scale));
    return shape;
  }
  }
  return nullptr;
}

// Whether a Rigidbody on the collider's object takes it over.
Rigidbody* Adopter(Collider& c) {
  if (c.shape() == ColliderShape::Mover) return nullptr;
  Rigidbody* rb = c.object().GetComponent<Rigidbody>();
  if (!rb || !rb->isActiveAndEnabled()) return nullptr;
  // A body drives one collider at most; once it has one, further colliders on the object are built
  // without it.
  if (rb->collider() && rb->collider() != &c) return nullptr;
  if (c.shape() == ColliderShape::Mesh && !rb->isKinematic()) {
    log::Warn("physics: a mesh collider cannot be dynamic ('{}'); it stays static", c.object().name());
    return nullptr;
  }
  return rb;
}
} // namespace

// Creates the Bullet side of an entry that has none: fresh from Register, or just stripped by
// Remove. It rereads scale, layer, pose and settings from the scene, so a rebuild picks up
// whatever changed in them.
void PhysicsWorld::Impl::Build(PhysicsEntry& e) {
  Collider& c = *e.collider;
  glm::vec3 scale = glm::abs(c.transform().lossyScale());
  // A scale that is not finite falls back to the last one accepted for this entry.
  if (!AcceptFinite("physics", "collider scale", c.object().name(), CallSite{}, scale)) scale = e.scale;
  e.scale = scale;
  e.layer = c.object().layer();
  const int group = static_cast<int>(LayerBit(e.layer));
  std::unique_ptr<btCollisionShape> own = MakeShape(e, scale);
  if (!own) return; // registered, but inert
  // A Bullet shape sits at its object's origin, so an offset centre needs a compound with a single
  // child. The compound does not own that child, hence childShape. The centre is scaled as well: 1
  // at scale 2 lies 2 units away. For a mesh the centre is ignored.
  if (c.center() != glm::vec3(0) && c.shape() != ColliderShape::Mesh) {
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c.center() * scale)), own.get());
    e.childShape = std::move(own);
    e.shape = std::move(compound);
  } else {
    e.shape = std::move(own);
  }

  glm::vec3 position = c.transform().position();
  glm::quat rotation = c.transform().rotation();
  if (AcceptFinite("physics", "collider pose", c.object().name(), CallSite{}, position, rotation))
    e.lastPose = btTransform(ToBt(rotation), ToBt(position)); // else it stands where it last stood
  const btTransform pose = e.lastPose;
  int flags = c.isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  e.body = Adopter(c);
  if (Rigidbody* rb = e.body) {
    // To Bullet, zero mass means a body that forces and contacts do not move.
    const float mass = rb->isKinematic() ? 0.f : rb->mass();
    btVector3 inertia(0, 0, 0);
    if (mass > 0) e.shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    if (rb->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Added to the flags that the constructor derived from the mass, not put in their place.
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    if (rb->isKinematic()) body->setActivationState(DISABLE_DEACTIVATION);
    // Must come before addRigidBody, which otherwise gives the body the world's gravity.
    if (!rb->useGravity()) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setUserPointer(&e);
    // The mask of -1 admits every group; which pairs collide is left to PairFilter.
    world.addRigidBody(body.get(), group, -1);
    if (!rb->useGravity()) body->setGravity(btVector3(0, 0, 0));
    // These are the speeds Remove saved, so a body rebuilt in mid-flight carries on at the same
    // velocity.
    body->setLinearVelocity(ToBt(rb->pendingVelocity_));
    body->setAngularVelocity(ToBt(rb->pendingAngularVelocity_));
    rb->collider_ = &c;
    e.motion = rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic;
    e.velocityFor = world.steps; // the velocity it was given holds until the next step
    e.movedFor = 0;
    e.object = std::move(body);
    // A body just built may be one that a joint needs, so the joints are flagged for another look.
    jointsPending = !joints.empty();
    return;
  }
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(e.shape.get());
  object->setWorldTransform(pose);
  object->setUserPointer(&e);
  // A Mover is moved by its transform like a kinematic body, but it is a plain collision object
  // with no velocity of its own.
  if (c.shape() == ColliderShape::Mover) {
    object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    object->setActivationState(DISABLE_DEACTIVATION);
    e.motion = Motion::Kinematic;
  } else {
    object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    e.motion = Motion::Static;
  }
  world.addCollisionObject(object.get(), group, -1);
  // A sleeping static and a sleeping body are not tested against each other.
  if (e.motion == Motion::Static) object->setActivationState(ISLAND_SLEEPING);
  e.object = std::move(object);
}

// Strips the Bullet side but leaves the entry registered, watched and at its index, ready for
// Build. It does nothing harmful on an inert entry, which has no object to take out.
void PhysicsWorld::Impl::Remove(PhysicsEntry& e) {
  if (e.object) {
    if (btRigidBody* rb = e.rigid()) {
      // No link may outlive its body: Bullet would step it against freed memory.
      for (JointEntry* j : joints)
        if (j->a == &e || j->b == &e) Unlink(*j);
      // A rebuilt body keeps moving as it did.
      world.FreshenVelocity(e);
      e.body->pendingVelocity_ = ToGlm(rb->getLinearVelocity());
      e.body->pendingAngularVelocity_ = ToGlm(rb->getAngularVelocity());
      world.removeRigidBody(rb);
    } else {
      world.removeCollisionObject(e.object.get());
    }
  }
  // DetachBody clears the link beforehand, and the body may by now point at another collider,
  // which must be left alone.
  if (e.body && e.body->collider_ == e.collider) e.body->collider_ = nullptr;
  e.body = nullptr;
  // Freed from user to used: the object points at the shape, a compound at its child, a mesh shape
  // at the arrays, and the arrays at the mesh.
  e.object.reset();
  e.shape.reset();
  e.childShape.reset();
  e.meshArrays.reset();
  e.meshRef.reset();
}

// The pairs hold raw collider pointers that FindContacts follows when it builds an exit, so they
// have to go before a collider does. No exit is sent for them, and a pair found touching again
// counts as an enter.
void PhysicsWorld::Impl::DropPairsOf(const Collider& c) {
  auto involves = [&](const Pair& p) { return p.a == &c || p.b == &c; };
  previous.erase(std::remove_if(previous.begin(), previous.end(), involves), previous.end());
}

// Static colliders can be passed over, as PairFilter accepts no pair of two statics and the other
// side's refresh covers the rest.
void PhysicsWorld::Impl::RefreshPairs() {
  for (PhysicsEntry* e : entries)
    if (e->object && e->motion != Motion::Static) world.refreshBroadphaseProxy(e->object.get());
}

// ---- Change notices ------------------------------------------------------------------------

void PhysicsEntry::OnTransformChanged(Transform&) {
  // Several colliders can share a transform, and it has room for one watcher, so the entries form
  // a chain and all of them are marked. The work itself waits for PushPoses.
  for (PhysicsEntry* e = this; e; e = e->nextOnTransform) e->impl->moved.Set(e->index);
}

void PhysicsEntry::OnLayerChanged(Transform&) {
  for (PhysicsEntry* e = this; e; e = e->nextOnTransform) e->impl->relayered.Set(e->index);
}

// The entry joins its transform's chain of watchers; a transform changed before is pushed at the
// next step, as if the change came now.
void PhysicsWorld::Impl::Watch(PhysicsEntry& e) {
  // Needs the entry to be in entries with its index set, since the marks are sized by entries and
  // addressed by that index.
  Transform& t = e.collider->transform();
  e.impl = this;
  e.nextOnTransform = static_cast<PhysicsEntry*>(t.watcher());
  t.SetWatcher(&e);
  moved.Fit(entries.size());
  relayered.Fit(entries.size());
  if (t.hasChanged) moved.Set(e.index);
}

// Must run before SwapErase, while the last entry still has its old index. With five entries and
// index 1 leaving, the marks of index 4 move to 1, where that entry is about to go.
void PhysicsWorld::Impl::Unwatch(PhysicsEntry& e) {
  Transform& t = e.collider->transform();
  PhysicsEntry* head = static_cast<PhysicsEntry*>(t.watcher());
  if (head == &e)
    t.SetWatcher(e.nextOnTransform);
  else
    for (PhysicsEntry* p = head; p; p = p->nextOnTransform)
      if (p->nextOnTransform == &e) {
        p->nextOnTransform = e.nextOnTransform;
        break;
      }
  e.nextOnTransform = nullptr;
  // The last entry takes this one's index, and its marks with it.
  moved.Take(e.index);
  relayered.Take(e.index);
  const size_t last = entries.size() - 1;
  if (last != e.index) {
    if (moved.Take(last)) moved.Set(e.index);
    if (relayered.Take(last)) relayered.Set(e.index);
  }
}

// ---- The step -------------------------------------------------------------------------------

// Visits only the colliders whose object moved or changed layer since the last step.
void PhysicsWorld::Impl::PushPoses() {
  relayered.Drain([&](size_t i) {
    PhysicsEntry& e = *entries[i];
    // A layer changed and changed back before the step compares equal and costs no refresh.
    if (const int layer = e.collider->object().layer(); layer != e.layer) Relayer(e, layer);
  });
  changed.clear();
  moved.Drain([&](size_t i) {
    if (entries[i]->collider->transform().hasChanged) changed.push_back(entries[i]);
  });
  for (PhysicsEntry* e : changed) {
    Collider& c = *e->collider;
    Transform& t = c.transform();
    glm::vec3 p = t.position();
    glm::quat q = t.rotation();
    if (!AcceptFinite("physics", "pose", c.object().name(), CallSite{}, p, q)) {
      // The collider stays put; a body the world drives takes its transform back from there.
      if (e->motion == Motion::Dynamic && e->object)
        t.SetPositionAndRotation(ToGlm(e->lastPose.getOrigin()), ToGlm(e->lastPose.getRotation()));
      continue;
    }
    // Shapes have the scale built in, so a real change means a rebuild: from 1 to 1.00005 passes,
    // from 1 to 1.001 does not. Unlike Rebuild this keeps the last step's pairs, so a contact that
    // survives is reported as a stay.
    if (glm::any(glm::greaterThan(glm::abs(glm::abs(t.lossyScale()) - e->scale), glm::vec3(kScaleTolerance)))) {
      Remove(*e);
      Build(*e);
      continue;
    }
    if (!e->object) continue;
    const btTransform pose(ToBt(q), ToBt(p));
    if (e->motion == Motion::Kinematic) {
      // Has to be saved before lastPose is overwritten below; FreshenVelocity reads the velocity
      // from the two.
      e->previousPose = e->lastPose;
      e->movedFor = world.steps + 1; // the step about to be taken
    }
    e->lastPose = pose;
    e->object->setWorldTransform(pose);
    e->object->setInterpolationWorldTransform(pose);
    // A sleeping body would otherwise hang at its new place without falling or reacting.
    if (e->motion == Motion::Dynamic) e->object->activate(true);
    // updateAabbs leaves out static, kinematic and sleeping objects, so without this a moved one
    // would still be found at its old place.
    world.updateSingleAabb(e->object.get());
  }
  // Cleared after the loop, which also covers a transform that was set back above; it would
  // otherwise come round again at the next step as a change.
  for (PhysicsEntry* e : changed) e->collider->transform().hasChanged = false;
}

// A layer change reaches queries and contacts at the next step.
void PhysicsWorld::Impl::Relayer(PhysicsEntry& e, int layer) {
  // Set before the refresh, because PairFilter reads the layer from the entry.
  e.layer = layer;
  if (!e.object) return;
  e.object->getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(LayerBit(layer));
  world.refreshBroadphaseProxy(e.object.get()); // its pairs are decided again
}

// Applies drag and the spin limit after the step, so they show in the velocities the next step
// starts from, then copies poses to the transforms. Sleeping bodies have not moved and are
// skipped.
void PhysicsWorld::Impl::PullPoses(float dt) {
  for (PhysicsEntry* e : entries) {
    if (e->motion != Motion::Dynamic) continue;
    btRigidBody* body = e->rigid();
    if (!body || !body->isActive()) continue;
    const Rigidbody& rb = *e->body;
    btVector3 w = body->getAngularVelocity();
    // Dividing, rather than subtracting, cannot reverse the motion however large the drag: speed
    // 10 with drag 1 and dt 0.02 becomes 10 / 1.02, about 9.8.
    if (rb.drag > 0) body->setLinearVelocity(body->getLinearVelocity() / (1 + rb.drag * dt));
    if (rb.angularDrag > 0) w /= 1 + rb.angularDrag * dt;
    // Keeps the axis and shortens the spin: a limit of 7 and a speed of 14 scale it by 0.5. The
    // squares are compared so that the root is taken just when needed.
    if (w.length2() > rb.maxAngularVelocity * rb.maxAngularVelocity) w *= rb.maxAngularVelocity / w.length();
    body->setAngularVelocity(w);
    if (!PullPose(*e)) continue;
    const btTransform& pose = body->getWorldTransform();
    Transform& t = e->collider->transform();
    t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    // Without this the next PushPoses would take the body's own motion for a move made by the
    // scene, write the pose back and wake the body.
    t.hasChanged = false;
  }
}

// Finite input can still overflow inside a step (a force near the float limit): a body whose pose
// or speed came back non-finite is put back where it last was, at rest, and its transform kept.
bool PhysicsWorld::Impl::PullPose(PhysicsEntry& e) {
  btRigidBody* body = e.rigid();
  const btTransform& pose = body->getWorldTransform();
  glm::vec3 position = ToGlm(pose.getOrigin()), velocity = ToGlm(body->getLinearVelocity()),
            spin = ToGlm(body->getAngularVelocity());
  glm::quat rotation = ToGlm(pose.getRotation());
  if (IsFinite(position) && IsFinite(rotation) && IsFinite(velocity) && IsFinite(spin)) {
    // Updated with finite poses alone, which is what makes it fit to go back to.
    e.lastPose = pose;
    return true;
  }
  WarnNonFinite("physics", "step result", e.collider->object().name(), CallSite{});
  ++repairedBodies;
  body->setWorldTransform(e.lastPose);
  body->setInterpolationWorldTransform(e.lastPose);
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->clearForces();
  world.updateSingleAabb(body);
  return false;
}

// Lists the touching pairs, sorts them by key and merges them with the last step's list to find
// what began, went on or ended. It prepares the events but runs no callbacks; that is left to
// Deliver.
void PhysicsWorld::Impl::FindContacts() {
  current.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (!Touching(*m)) continue;
    PhysicsEntry* ea = EntryOf(m->getBody0());
    PhysicsEntry* eb = EntryOf(m->getBody1());
    if (!ea || !eb) continue;
    world.FreshenVelocity(*ea); // the collision reports their velocities
    world.FreshenVelocity(*eb);
    // Puts the lower slot first, so that a pair names its sides in the same order at every step
    // whatever order Bullet gives.
    if (ea->collider->Id().slot > eb->collider->Id().slot) std::swap(ea, eb);
    current.push_back({PairKey(*ea->collider, *eb->collider), ea->collider, eb->collider, ea->id, eb->id, m,
                       ea->collider->isTrigger() || eb->collider->isTrigger()});
  }
  auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  std::sort(current.begin(), current.end(), byKey);
  // Two colliders can have more than one manifold between them; one is kept, so a pair gives a
  // single event per step.
  current.erase(
      std::unique(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
      current.end());

  // Merge with the last step's pairs: new ones enter, kept ones stay, missing ones exit.
  events.clear();
  // Both lists must be sorted by key. With previous 2, 5 and current 5, 9: 2 is smaller and exits,
  // 5 matches and stays, then 9 is left over and enters.
  size_t i = 0, j = 0;
  auto push = [&](EventKind kind, const Pair& p) {
    Event ev{kind, p, {}, {}};
    if (!p.trigger && kind != EventKind::Exit) {
      ev.forA = MakeCollision(*p.manifold, *p.a->entry_, *p.b->entry_);
      ev.forB = MakeCollision(*p.manifold, *p.b->entry_, *p.a->entry_);
    } else if (!p.trigger) {
      // By now the manifold of a pair that parted may be gone, so an exit names the colliders and
      // carries no points, impulse or velocity.
      ev.forA = {p.b, p.b->attachedRigidbody(), &p.b->transform(), &p.b->object(), p.a};
      ev.forB = {p.a, p.a->attachedRigidbody(), &p.a->transform(), &p.a->object(), p.b};
    }
    events.push_back(ev);
  };
  while (i < previous.size() || j < current.size()) {
    if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key))
      push(EventKind::Exit, previous[i++]);
    else if (i == previous.size() || current[j].key < previous[i].key)
      push(EventKind::Enter, current[j++]);
    else {
      // Takes the current pair, not the previous one, because its manifold pointer belongs to this
      // step.
      push(EventKind::Stay, current[j++]);
      ++i;
    }
  }
  // This step's pairs become the ones to compare with next time, and the old vector's capacity is
  // reused.
  std::swap(previous, current);
}

// Callbacks run while events is being walked, so they must not step this world: FindContacts would
// refill the list under the loop.
void PhysicsWorld::Impl::Deliver() {
  for (const Event& ev : events) {
    const Pair& p = ev.pair;
    // A callback earlier in this batch may have switched either collider off.
    auto live = [&] { return ObjectDB::IsAlive(p.idA) && ObjectDB::IsAlive(p.idB) && p.a->entry_ && p.b->entry_; };
    // Enter and stay need both colliders still registered. An exit is also told to colliders that
    // were switched off, provided both still exist.
    if (ev.kind != EventKind::Exit && !live()) continue;
    if (!ObjectDB::IsAlive(p.idA) || !ObjectDB::IsAlive(p.idB)) continue;
    if (p.trigger) {
      auto send = [&](Collider& self, Collider& other) {
        SendToObject(self.object(), [&](Component& c) {
          if (ev.kind == EventKind::Enter)
            c.OnTriggerEnter(other);
          else if (ev.kind == EventKind::Stay)
            c.OnTriggerStay(other);
          else
            c.OnTriggerExit(other);
        });
      };
      send(*p.a, *p.b);
      if (ev.kind == EventKind::Exit || live()) send(*p.b, *p.a);
      continue;
    }
    auto send = [&](Collider& self, const Collision& info) {
      SendToObject(self.object(), [&](Component& c) {
        if (ev.kind == EventKind::Enter)
          c.OnCollisionEnter(info);
        else if (ev.kind == EventKind::Stay)
          c.OnCollisionStay(info);
        else
          c.OnCollisionExit(info);
      });
    };
    send(*p.a, ev.forA);
    if (ev.kind == EventKind::Exit || live()) send(*p.b, ev.forB);
  }
}

// ---- PhysicsWorld ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  for (JointEntry* j : impl_->joints) {
    impl_->Unlink(*j);
    j->joint->entry_ = nullptr;
    j->joint->world_ = nullptr;
    delete j;
  }
  // Colliders still registered (an engine torn down without its scenes) let go here.
  for (PhysicsEntry* e : impl_->entries) {
    impl_->Remove(*e);
    e->collider->transform().SetWatcher(nullptr);
    e->collider->entry_ = nullptr;
    e->collider->world_ = nullptr;
    delete e;
  }
}

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(glm::vec3 g, CallSite where) {
  if (!AcceptFinite("physics", "gravity", {}, where, g)) return;
  impl_->world.setGravity(ToBt(g));
  // Bullet's setGravity reaches just the bodies that are awake; this loop gives sleeping ones the
  // new value too, and leaves out those that opted out of gravity.
  for (PhysicsEntry* e : impl_->entries)
    if (btRigidBody* rb = e->rigid(); rb && e->body->useGravity()) rb->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  // LayerBit gives 0 for a layer out of range, so this also guards the indexing below.
  if (!LayerBit(a) || !LayerBit(b)) {
    log::Warn("physics: IgnoreLayerCollision({}, {}): layers are 0 to 31", a, b);
    return;
  }
  uint32_t* m = impl_->layerMatrix;
  if (ignore) {
    // Both rows change together to keep the table symmetric: ignoring 3 and 5 clears bit 5 in row
    // 3 and bit 3 in row 5. PairFilter looks up one row, in whichever order Bullet passes the
    // pair.
    m[a] &= ~LayerBit(b);
    m[b] &= ~LayerBit(a);
  } else {
    m[a] |= LayerBit(b);
    m[b] |= LayerBit(a);
  }
  impl_->RefreshPairs();
}

// A layer outside 0 to 31 reads as ignored, since LayersCollide is false for it.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }

bool PhysicsWorld::LayersCollide(int a, int b) const {
  return LayerBit(a) && LayerBit(b) && impl_->LayersCollide(a, b);
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  const uint64_t key = PairKey(a, b);
  // Insert and erase both tell whether the set changed; if not, there is nothing to decide again.
  if (ignore ? !impl_->ignoredPairs.insert(key).second : impl_->ignoredPairs.erase(key) == 0) return;
  // Re-decide the pair now: an ignored pair loses its contact, a restored one is found again.
  for (const Collider* c : {&a, &b})
    if (c->entry_ && c->entry_->object) impl_->world.refreshBroadphaseProxy(c->entry_->object.get());
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const { return impl_->PairIgnored(a, b); }

bool PhysicsWorld::hasTerrain() const {
  return std::any_of(impl_->entries.begin(), impl_->entries.end(), [](const PhysicsEntry* e) {
    return e->collider->shape() == ColliderShape::Mesh && static_cast<const MeshCollider*>(e->collider)->isTerrain();
  });
}

void PhysicsWorld::CollectStaticTriangles(TriangleMesh& out, uint32_t layerMask) const {
  for (const PhysicsEntry* e : impl_->entries) {
    const Collider& c = *e->collider;
    // Goes by the layer stored in the entry, so a change made since the last step is not seen yet.
    // Results are added to whatever out already holds.
    if (e->motion != Motion::Static || c.isTrigger() || !(LayerBit(e->layer) & layerMask)) continue;
    AppendColliderTriangles(c, out);
  }
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->entries.size()); }

int PhysicsWorld::jointCount() const { return static_cast<int>(impl_->joints.size()); }

// Counts the links that exist in Bullet, which can be fewer than jointCount while joints wait for
// a body.
int PhysicsWorld::linkedJointCount() const { return impl_->world.getNumConstraints(); }

int PhysicsWorld::repairedBodyCount() const { return impl_->repairedBodies; }

// The order matters: poses go in before joints are linked and the world steps, results come out
// before contacts are read, and callbacks run last, when none of the world's own loops over
// entries is under way. A zero, negative or NaN dt does nothing.
void PhysicsWorld::PhysicsStep(Engine&, float dt) {
  if (!(dt > 0)) return;
  impl_->PushPoses();
  impl_->LinkJoints();
  // Raised after PushPoses, which stamped movedFor with steps + 1, and before the step, in which
  // FreshenVelocity compares the two.
  ++impl_->world.steps;
  impl_->world.lastStep = dt;
  impl_->world.stepSimulation(dt, 0); // one step of exactly dt: the engine keeps the fixed rate
  impl_->PullPoses(dt);
  impl_->FindContacts();
  impl_->Deliver();
}

void PhysicsWorld::Register(Collider& c) {
  auto* e = new PhysicsEntry;
  e->collider = &c;
  e->id = c.Id();
  // The index is taken before the push, so it is the place the entry lands in; Watch needs both
  // done.
  e->index = impl_->entries.size();
  impl_->entries.push_back(e);
  impl_->Watch(*e);
  c.entry_ = e;
  c.world_ = this;
  impl_->Build(*e);
}

void PhysicsWorld::Unregister(Collider& c) {
  PhysicsEntry* e = c.entry_;
  if (!e) return;
  // Comes first, while the collider's pointers are still good to compare.
  impl_->DropPairsOf(c);
  // Pair ignores last while the collider is active, as in the engines our content comes from.
  const uint32_t slot = c.Id().slot;
  // Ignore keys hold slots alone, so this collider's slot is looked for in both halves: for slot
  // 7, the key of slots 3 and 7 matches in its low half.
  std::erase_if(impl_->ignoredPairs, [&](uint64_t k) { return uint32_t(k >> 32) == slot || uint32_t(k) == slot; });
  impl_->Remove(*e);
  impl_->Unwatch(*e);
  SwapErase(impl_->entries, e);
  c.entry_ = nullptr;
}

// Unlike Unregister this keeps the entry, its index and the ignored pairs. Contacts that are still
// there after the next step are reported as enters.
void PhysicsWorld::Rebuild(Collider& c) {
  if (!c.entry_) return;
  impl_->DropPairsOf(c);
  impl_->Remove(*c.entry_);
  impl_->Build(*c.entry_);
}

// Offers the body to the first registered collider without one, Movers excepted, and stops there.
// The rebuild does the joining, through Adopter.
void PhysicsWorld::AttachBody(Rigidbody& rb) {
  std::vector<Collider*> colliders;
  rb.object().GetComponents<Collider>(colliders);
  for (Collider* c : colliders)
    if (c->entry_ && !c->entry_->body && c->shape() != ColliderShape::Mover) {
      Rebuild(*c);
      return;
    }
}

void PhysicsWorld::DetachBody(Rigidbody& rb) {
  Collider* c = rb.collider_;
  // Cleared before the rebuild. Whether the collider then turns static is up to Adopter, which
  // asks if the body is still active.
  rb.collider_ = nullptr;
  if (c && c->entry_) Rebuild(*c);
}

// A ray's ends must be finite; its length may be infinite (the queries cap it), never NaN.
bool PhysicsWorld::AcceptQuery(std::string_view what, glm::vec3& origin, glm::vec3& direction, float& maxDistance,
                               CallSite where) const {
  if (!AcceptFinite("physics", what, {}, where, origin, direction)) return false;
  if (faults::armed) faults::Inject(maxDistance);
  // Infinity, zero and negative distances pass without a warning; RayEnds caps the first and
  // quietly turns down the others.
  if (!std::isnan(maxDistance)) return true;
  WarnNonFinite("physics", what, {}, where);
  return false;
}

} // namespace engine
