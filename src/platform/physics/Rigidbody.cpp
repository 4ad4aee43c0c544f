/*
 * Drives one Bullet body through the physics entry of the collider this component is paired with.
 * Activation hands the component to the PhysicsWorld, and from then on the calls go from collider
 * to entry to Bullet body. Setters check that their input is finite before they use it. Settings
 * and velocities are also kept in members, so they can be read and changed while there is no live
 * body, but a force given then is dropped. Calls that should move the body also wake it, as Bullet
 * does not integrate a sleeping one.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

namespace {
btRigidBody* Body(const PhysicsEntry* e) { return e ? e->rigid() : nullptr; }

// Bullet divides by mass, so the massless modes multiply by it first: a VelocityChange of 3 on a
// mass of 2 becomes an impulse of 6, and 6 / 2 gives back 3 m/s.
btVector3 Scaled(const glm::vec3& v, ForceMode mode, float mass) {
  const bool massless = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  return ToBt(massless ? v * mass : v);
}

bool Instant(ForceMode mode) { return mode == ForceMode::Impulse || mode == ForceMode::VelocityChange; }
} // namespace

PhysicsEntry* Rigidbody::entry() const { return collider_ ? collider_->entry_ : nullptr; }

bool Rigidbody::live() const { return Body(entry()) != nullptr; }

void Rigidbody::OnActivate() {
  world_ = engine().GetSystem<PhysicsWorld>();
  if (world_) world_->AttachBody(*this);
}

void Rigidbody::OnDeactivate() {
  // Read before DetachBody, while the body is still there to ask; velocity() and angularVelocity()
  // answer from these copies afterwards.
  if (btRigidBody* b = Body(FreshEntry())) {
    pendingVelocity_ = ToGlm(b->getLinearVelocity());
    pendingAngularVelocity_ = ToGlm(b->getAngularVelocity());
  }
  if (world_) world_->DetachBody(*this);
}

void Rigidbody::Refresh() {
  if (world_ && collider_) world_->Rebuild(*collider_);
}

void Rigidbody::SetMass(float mass, CallSite where) {
  if (!AcceptFinite("physics", "mass", object().name(), where, mass)) return;
  if (!(mass > 0)) {
    log::Warn("physics: mass {} refused on '{}'; it stays {}", mass, object().name(), mass_);
    return;
  }
  mass_ = mass;
  btRigidBody* b = Body(entry());
  // A kinematic body has no mass in Bullet, so the new value only waits in mass_.
  if (!b || isKinematic_) return;
  // Inertia depends on mass and shape, so it is worked out again; updateInertiaTensor then
  // refreshes the world-space inverse that torques go through.
  btVector3 inertia(0, 0, 0);
  b->getCollisionShape()->calculateLocalInertia(mass, inertia);
  b->setMassProps(mass, inertia);
  b->updateInertiaTensor();
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  btRigidBody* b = Body(entry());
  if (!b) return;
  // The flag keeps the world from writing its own gravity into this body; the body holds a
  // separate copy, which the next line has to change as well.
  b->setFlags(use ? b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->setGravity(use ? ToBt(world_->gravity()) : btVector3(0, 0, 0));
  b->activate(true);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  pendingVelocity_ = glm::vec3(0);
  pendingAngularVelocity_ = glm::vec3(0);
  Refresh(); // Bullet wants a body re-added to change between the two
}

// Used wherever a velocity is read or set. The force methods get by with entry(), since they
// return early for kinematic bodies.
PhysicsEntry* Rigidbody::FreshEntry() const {
  PhysicsEntry* e = entry();
  if (e && world_) world_->impl_->world.FreshenVelocity(*e);
  return e;
}

glm::vec3 Rigidbody::velocity() const {
  const btRigidBody* b = Body(FreshEntry());
  return b ? ToGlm(b->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(glm::vec3 v, CallSite where) {
  if (!AcceptFinite("physics", "velocity", object().name(), where, v)) return;
  // Stored even without a live body, so velocity() returns it until there is one.
  pendingVelocity_ = v;
  if (btRigidBody* b = Body(FreshEntry())) {
    b->setLinearVelocity(ToBt(v));
    b->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  const btRigidBody* b = Body(FreshEntry());
  return b ? ToGlm(b->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 w, CallSite where) {
  if (!AcceptFinite("physics", "angular velocity", object().name(), where, w)) return;
  pendingAngularVelocity_ = w;
  if (btRigidBody* b = Body(FreshEntry())) {
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  }
}

glm::vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode, CallSite where) {
  btRigidBody* b = Body(entry());
  if (!AcceptFinite("physics", "force", object().name(), where, force) || !b || isKinematic_) return;
  const btVector3 f = Scaled(force, mode, mass_);
  // An impulse changes the velocity at once, while a force adds up until the step integrates it:
  // 10 N on 2 kg over 0.02 s gives 0.1 m/s.
  if (Instant(mode))
    b->applyCentralImpulse(f);
  else
    b->applyCentralForce(f);
  b->activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode, CallSite where) {
  AddForce(transform().rotation() * force, mode, where);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 point, ForceMode mode, CallSite where) {
  btRigidBody* b = Body(entry());
  if (!AcceptFinite("physics", "force at a point", object().name(), where, force, point) || !b || isKinematic_) return;
  const btVector3 f = Scaled(force, mode, mass_);
  // Bullet wants the point relative to the centre of mass, in world axes. An arm of (1, 0, 0) with
  // a force of (0, 0, 10) gives a torque of (0, -10, 0).
  const btVector3 arm = ToBt(point) - b->getCenterOfMassPosition();
  if (Instant(mode))
    b->applyImpulse(f, arm);
  else
    b->applyForce(f, arm);
  b->activate(true);
}

// Scaled() does not fit here: resistance to spin is a tensor that differs by axis, not the plain
// mass.
void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode, CallSite where) {
  btRigidBody* b = Body(entry());
  if (!AcceptFinite("physics", "torque", object().name(), where, torque) || !b || isKinematic_) return;
  btVector3 t = ToBt(torque);
  // The massless modes mean an angular acceleration or spin change: scale by the inertia tensor.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
    t = b->getInvInertiaTensorWorld().inverse() * t;
  if (Instant(mode))
    b->applyTorqueImpulse(t);
  else
    b->applyTorque(t);
  b->activate(true);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode, CallSite where) {
  AddTorque(transform().rotation() * torque, mode, where);
}

void Rigidbody::AddExplosionForce(float force, glm::vec3 origin, float radius, float upwardsModifier, ForceMode mode,
                                  CallSite where) {
  if (!AcceptFinite("physics", "explosion", object().name(), where, force, origin, radius, upwardsModifier) || !live())
    return;
  // Lowering the origin tilts the push upwards and also lengthens the distance used for the
  // fall-off. With a body 4 m to the side, upwardsModifier 3, radius 10 and force 100: the offset
  // is (4, 3, 0), the distance 5, the fall-off 0.5, and the push (40, 30, 0).
  const glm::vec3 from = origin - glm::vec3(0, upwardsModifier, 0);
  const glm::vec3 offset = position() - from;
  const float distance = glm::length(offset);
  if (radius > 0 && distance > radius) return;
  const float falloff = radius > 0 ? 1 - distance / radius : 1;
  // A body right at the lowered origin has no direction away from it, so it goes straight up
  // instead of dividing by almost zero.
  const glm::vec3 dir = distance > 1e-5f ? offset / distance : glm::vec3(0, 1, 0);
  AddForce(dir * force * falloff, mode, where);
}

void Rigidbody::Sleep() {
  if (btRigidBody* b = Body(entry()); b && !isKinematic_) {
    // Velocities are cleared first, or the body would carry on with its old motion when woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Body(entry())) b->activate(true);
}

bool Rigidbody::isSleeping() const {
  const btRigidBody* b = Body(entry());
  return b && !b->isActive();
}

} // namespace engine
