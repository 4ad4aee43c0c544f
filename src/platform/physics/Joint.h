#pragma once
// Joints tie the Rigidbody on their object to another Rigidbody: a cone-twist joint (shoulders,
// hips, neck, spine) lets the body swing in a cone and twist about its axis within limits; a
// hinge joint (elbows, knees) turns about one axis between two angles. The joint holds while both
// bodies are in the world and at least one of them is dynamic; when either leaves (its object is
// switched off or destroyed, or the body is rebuilt, as when it stops being kinematic) the link is
// dropped first and made again once both are back, so no link ever outlives a body.

#include "platform/core/Component.h"
#include "platform/core/FiniteGuard.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct JointEntry;

enum class JointKind { ConeTwist, Hinge };

class Joint : public Component {
public:
  JointKind kind() const { return kind_; }
  // Ties this object's body to `other` as the two stand now. `anchor` is the pivot and `axis` the
  // twist or hinge axis, both in this object's own space; a cone-twist joint swings about
  // `swingAxis` (made square to `axis`) and about the axis square to both.
  void Connect(Rigidbody& other, glm::vec3 anchor, glm::vec3 axis, glm::vec3 swingAxis = glm::vec3(0, 0, 1),
               CallSite where = {});
  Rigidbody* connectedBody() const { return connected_.Get(); }
  // How far inside a limit it starts to push back, as a fraction of the limit (1: only at the limit).
  float softness() const { return softness_; }
  void SetSoftness(float softness, CallSite where = {});
  // Whether the link is in the world now.
  bool isLinked() const;

  // The pivot frame in this object's space, and in the connected object's space (set by Connect).
  glm::vec3 anchor() const { return anchor_; }
  glm::quat frame() const { return frame_; }
  glm::vec3 connectedAnchor() const { return connectedAnchor_; }
  glm::quat connectedFrame() const { return connectedFrame_; }

  void OnActivate() override;
  void OnDeactivate() override;

protected:
  explicit Joint(JointKind kind) : kind_(kind) {}
  void Relink(); // after a limit change, so the live link takes it
  bool AcceptLimits(glm::vec3 limits, CallSite where) const;

private:
  friend class PhysicsWorld;
  JointKind kind_;
  Ref<Rigidbody> connected_;
  glm::vec3 anchor_{0}, connectedAnchor_{0};
  glm::quat frame_{1, 0, 0, 0}, connectedFrame_{1, 0, 0, 0};
  float softness_ = 0.9f;
  PhysicsWorld* world_ = nullptr;
  JointEntry* entry_ = nullptr; // owned by the world
};

class ConeTwistJoint final : public Joint {
public:
  ConeTwistJoint() : Joint(JointKind::ConeTwist) {}
  // Degrees, each side of the rest pose.
  float swingLimit() const { return swingLimit_; }   // about the swing axis
  float swingLimit2() const { return swingLimit2_; } // about the axis square to axis and swing axis
  float twistLimit() const { return twistLimit_; }   // about the axis
  void SetLimits(float swingLimit, float swingLimit2, float twistLimit, CallSite where = {});

private:
  float swingLimit_ = 45, swingLimit2_ = 45, twistLimit_ = 20;
};

class HingeJoint final : public Joint {
public:
  HingeJoint() : Joint(JointKind::Hinge) {}
  // Degrees this body may turn about the axis (right-handed) from the rest pose, relative to the
  // connected body: lowLimit <= angle <= highLimit.
  float lowLimit() const { return lowLimit_; }
  float highLimit() const { return highLimit_; }
  void SetLimits(float lowLimit, float highLimit, CallSite where = {});

private:
  float lowLimit_ = 0, highLimit_ = 90;
};

} // namespace engine
