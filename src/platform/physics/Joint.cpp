/*
 * Keeps each joint's pivot frames and limits on the component and turns them into Bullet
 * constraints later, when both bodies are available. Connect and the setters only store values and
 * call Relink, which drops the live constraint and raises jointsPending. LinkJoints then tries
 * every joint without a constraint, so a joint that cannot link yet stays registered and waits. A
 * constraint has to be dropped while both of its bodies still exist.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kJointSolverIterations = 30;
constexpr float kLimitBias = 0.6f; // how hard a limit pushes an overshoot back each step

// A right-handed basis whose first column is `axis` and second lies along `secondary`.
glm::mat3 Basis(const glm::vec3& axis, const glm::vec3& secondary) {
  const glm::vec3 x = glm::normalize(axis);
  glm::vec3 y = secondary - glm::dot(secondary, x) * x;
  // A secondary parallel to the axis leaves nothing to normalize, so another direction stands in:
  // world up, or world X when the axis is nearly vertical. With axis and secondary both (0,0,1), y
  // becomes (1,0,0).
  if (glm::length(y) < 1e-4f)
    y = glm::abs(x.y) < 0.9f ? glm::cross(glm::vec3(0, 1, 0), x) : glm::cross(x, glm::vec3(1, 0, 0));
  y = glm::normalize(y);
  return glm::mat3(x, y, glm::cross(x, y));
}

// For cone limits only: a negative angle becomes 0 and 200 becomes 180 degrees. Hinge limits
// bypass this because they may be negative.
float Radians(float degrees) { return glm::radians(std::clamp(degrees, 0.f, 180.f)); }
} // namespace

void Joint::Connect(Rigidbody& other, glm::vec3 anchor, glm::vec3 axis, glm::vec3 swingAxis, CallSite where) {
  if (!AcceptFinite("physics", "joint anchor or axis", object().name(), where, anchor, axis, swingAxis)) return;
  if (glm::length(axis) < 1e-6f) {
    log::Warn("physics: joint on '{}': the axis must not be zero; not connected", object().name());
    return;
  }
  if (&other.object() == &object()) {
    log::Warn("physics: joint on '{}' cannot connect its object to itself", object().name());
    return;
  }
  // The hinge's column order below is a cyclic shift, which puts the axis third and keeps the
  // basis right-handed, as quat_cast needs.
  const glm::mat3 b = Basis(axis, swingAxis);
  // Bullet twists a cone about the frame's first axis and turns a hinge about its third.
  frame_ = glm::quat_cast(kind_ == JointKind::ConeTwist ? b : glm::mat3(b[1], b[2], b[0]));
  anchor_ = anchor;
  const Transform& self = transform();
  const Transform& them = other.transform();
  const glm::quat inverseThem = glm::inverse(them.rotation());
  // Carries the pivot through world space into the other object's space, so both frames coincide
  // now and the present pose is the zero angle. Unrotated, with this object at height 2, an anchor
  // at -0.5 and the other at height 1, the pivot is at 1.5 and the connected anchor at 0.5.
  connectedAnchor_ = inverseThem * (self.position() + self.rotation() * anchor - them.position());
  connectedFrame_ = glm::normalize(inverseThem * self.rotation() * frame_);
  connected_ = &other;
  if (!object().GetComponent<Rigidbody>())
    log::Warn("physics: joint on '{}' has no Rigidbody on its object; it holds nothing until one is added",
              object().name());
  Relink();
}

void Joint::SetSoftness(float softness, CallSite where) {
  if (!AcceptFinite("physics", "joint softness", object().name(), where, softness)) return;
  softness_ = std::clamp(softness, 0.f, 1.f);
  Relink();
}

bool Joint::AcceptLimits(glm::vec3 limits, CallSite where) const {
  return AcceptFinite("physics", "joint limits", object().name(), where, limits); // the last good ones stay
}

bool Joint::isLinked() const { return entry_ && entry_->constraint; }

void Joint::OnActivate() {
  world_ = engine().GetSystem<PhysicsWorld>();
  if (world_) world_->RegisterJoint(*this);
}

void Joint::OnDeactivate() {
  if (world_) world_->UnregisterJoint(*this);
}

void Joint::Relink() {
  if (world_ && entry_) world_->RelinkJoint(*this);
}

void ConeTwistJoint::SetLimits(float swingLimit, float swingLimit2, float twistLimit, CallSite where) {
  if (!AcceptLimits({swingLimit, swingLimit2, twistLimit}, where)) return;
  swingLimit_ = swingLimit;
  swingLimit2_ = swingLimit2;
  twistLimit_ = twistLimit;
  Relink();
}

void HingeJoint::SetLimits(float lowLimit, float highLimit, CallSite where) {
  if (!AcceptLimits({lowLimit, highLimit, 0}, where)) return;
  // Swapped arguments are put in order, so (90, 0) is stored as 0 to 90; Bullet treats a hinge
  // with low above high as unlimited.
  lowLimit_ = std::min(lowLimit, highLimit);
  highLimit_ = std::max(lowLimit, highLimit);
  Relink();
}

// ---- The world's side -----------------------------------------------------------------------

void PhysicsWorld::Impl::LinkJoints() {
  if (!jointsPending) return;
  // Cleared before the pass, so a joint that fails to link is not retried until something raises
  // the flag again.
  jointsPending = false;
  for (JointEntry* j : joints)
    if (!j->constraint) Link(*j);
}

void PhysicsWorld::Impl::Link(JointEntry& j) {
  const Joint& joint = *j.joint;
  const Rigidbody* own = joint.object().GetComponent<Rigidbody>();
  const Rigidbody* other = joint.connectedBody();
  const PhysicsEntry* a = own && own->collider() ? own->collider()->entry_ : nullptr;
  const PhysicsEntry* b = other && other->collider() ? other->collider()->entry_ : nullptr;
  if (!a || !b || !a->rigid() || !b->rigid() || a == b) return;
  if (a->motion != Motion::Dynamic && b->motion != Motion::Dynamic) return; // nothing to hold
  const btTransform frameA(ToBt(joint.frame()), ToBt(joint.anchor()));
  const btTransform frameB(ToBt(joint.connectedFrame()), ToBt(joint.connectedAnchor()));
  if (joint.kind() == JointKind::ConeTwist) {
    const auto& cone = static_cast<const ConeTwistJoint&>(joint);
    auto c = std::make_unique<btConeTwistConstraint>(*a->rigid(), *b->rigid(), frameA, frameB);
    // Bullet takes the swing about the frame's third axis first and the one about its second, our
    // swing axis, after it; hence swingLimit2 goes before swingLimit.
    c->setLimit(Radians(cone.swingLimit2()), Radians(cone.swingLimit()), Radians(cone.twistLimit()), joint.softness(),
                kLimitBias);
    j.constraint = std::move(c);
  } else {
    const auto& hinge = static_cast<const HingeJoint&>(joint);
    auto c = std::make_unique<btHingeConstraint>(*a->rigid(), *b->rigid(), frameA, frameB, false);
    // Bullet measures body A (this one) against B (the connected one), as our limits read.
    c->setLimit(glm::radians(hinge.lowLimit()), glm::radians(hinge.highLimit()), joint.softness(), kLimitBias);
    j.constraint = std::move(c);
  }
  // Chains of light limbs on heavy trunks need more passes than the world's default to hold.
  j.constraint->setOverrideNumSolverIterations(kJointSolverIterations);
  j.a = a;
  j.b = b;
  world.addConstraint(j.constraint.get(), true); // the two bodies pass through each other
}

void PhysicsWorld::Impl::Unlink(JointEntry& j) {
  if (!j.constraint) return;
  // The world and both bodies refer to the constraint by raw pointer, so it must be removed before
  // it is freed.
  world.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
  jointsPending = true;
}

void PhysicsWorld::RegisterJoint(Joint& joint) {
  auto* j = new JointEntry;
  j->joint = &joint;
  // The size before the push is the entry's own slot, which SwapErase relies on to remove it
  // without a search.
  j->index = impl_->joints.size();
  impl_->joints.push_back(j);
  joint.entry_ = j;
  impl_->jointsPending = true;
}

void PhysicsWorld::UnregisterJoint(Joint& joint) {
  JointEntry* j = joint.entry_;
  if (!j) return;
  // Must precede SwapErase, which deletes the entry and the constraint it owns.
  impl_->Unlink(*j);
  SwapErase(impl_->joints, j);
  joint.entry_ = nullptr;
}

void PhysicsWorld::RelinkJoint(Joint& joint) {
  if (joint.entry_) impl_->Unlink(*joint.entry_);
  // Raised here as well because Unlink returns early for a joint that had no constraint, and new
  // settings may let that one link.
  impl_->jointsPending = true;
}

} // namespace engine
