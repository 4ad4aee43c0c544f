/*
 * Computes world poses lazily from local ones. Setters store a local value and mark the subtree
 * dirty; world setters first convert into the parent's space. The next read of a world value
 * recomputes dirty ancestors first, then this node, so a clean node never sits below a dirty one,
 * and marking relies on that to stop early. The matrix is a second cache, rebuilt on request after
 * the pose has changed.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

glm::quat Transform::Euler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
  // Inverse of Euler(): q = Ry * Rx * Rz. Angles come back in [0, 360).
  const glm::quat q = glm::normalize(qIn);
  // At x near ±90 degrees y and z turn about the same axis and just their combination can be
  // recovered: Euler (90, 30, 10) comes back as (90, 20, 0), the same rotation. The 0.9999 limit
  // is reached at about 89.2 degrees.
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]; for Ry*Rx*Rz: m[2][1] = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else { // gimbal lock: put all the turn in y
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // Brings -30 to 330, and sends values within rounding of a full turn to 0, so that an unrotated
  // axis does not read as 359.9999.
  auto wrap = [](float deg) {
    float w = std::fmod(deg, 360.f);
    if (w < 0) w += 360.f;
    return w >= 359.9995f ? 0.f : w;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

void Transform::MarkDirty() {
  // Tested before the dirty check: once the flag is cleared, the next change is announced even if
  // nobody has read the pose in between.
  if (!hasChanged) {
    hasChanged = true;
    if (watcher_) watcher_->OnTransformChanged(*this);
  }
  if (dirty_) return; // a dirty node's subtree is dirty already
  dirty_ = true;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::RecomputeWorld() const {
  if (parent_) {
    // The parent must be current before its world fields are read directly below. Scale is
    // multiplied per axis, so the shear of a rotated child under an unevenly scaled parent is not
    // represented.
    parent_->UpdateWorld();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
  matrixStale_ = true;
  ++poseVersion_;
}

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(Euler(d)); }

glm::vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}
glm::quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
glm::vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}
glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }

void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const glm::quat& q) {
  // Solves parent * local = q for local; the order matters because quaternion products do not
  // commute.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Euler(d)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

const glm::mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  if (matrixStale_) {
    // Translate * rotate * scale, written out: the rotation's columns scaled, the position last.
    const glm::mat3 r = glm::mat3_cast(worldRotation_);
    worldMatrix_ = {glm::vec4(r[0] * worldScale_.x, 0), glm::vec4(r[1] * worldScale_.y, 0),
                    glm::vec4(r[2] * worldScale_.z, 0), glm::vec4(worldPosition_, 1)};
    matrixStale_ = false;
  }
  return worldMatrix_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * (worldScale_ * p);
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  UpdateWorld();
  glm::vec3 local = glm::inverse(worldRotation_) * (p - worldPosition_);
  // An axis scaled to zero has no inverse, so its coordinate becomes 0 instead of infinity or NaN.
  // For a node at x = 10 with scale 2, world x = 14 gives local x = 2.
  auto safeDiv = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
  return {safeDiv(local.x, worldScale_.x), safeDiv(local.y, worldScale_.y), safeDiv(local.z, worldScale_.z)};
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  // In Self space the delta is turned by the rotation but not scaled, so its length stays in world
  // units.
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat r = Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  // The axis must not be zero, as it is normalized here.
  const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  // A target within about 1e-6 units gives no direction, so the rotation is left as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  // Each pass descends one path segment and takes the first child of that name; a miss sets `at`
  // to null and ends the loop. An empty path never leaves this transform and so returns null.
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_)
      if (child->owner_.name() == part) {
        next = child;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at == this ? nullptr : at);
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  owner_.Reparent(newParent ? &newParent->owner_ : nullptr, worldPositionStays);
}

} // namespace engine
