#pragma once
// Position, rotation and scale of a scene object, local to its parent, on GLM.
// Axes: +X right, +Y up, +Z forward; Euler angles are degrees applied Z, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Transform;

enum class Space { Self, World };

// Told when a transform's hasChanged goes from clear to set, and when its object's layer changes:
// a system that follows many transforms (physics) visits only those that moved, not all of them.
class TransformWatcher {
public:
  virtual void OnTransformChanged(Transform& t) = 0;
  virtual void OnLayerChanged(Transform& t) = 0;

protected:
  ~TransformWatcher() = default;
};

class Transform {
public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }

  // Local to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const;
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World space.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  glm::vec3 eulerAngles() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  // Kept from the last change of the world pose, so the many readers of a frame share one product.
  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  int siblingIndex() const;
  // The direct child with this name, or a path "a/b/c" below this transform.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  // Re-parents; with worldPositionStays the world pose is kept, else the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);

  // Set whenever the world pose changes; the physics layer clears it after syncing.
  bool hasChanged = true;
  // One watcher a transform (physics, while a collider of the object is in its world).
  TransformWatcher* watcher() const { return watcher_; }
  void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
  // Moves on each time the world pose is worked out anew: what is derived from the pose (a mesh's
  // world box, say) is kept while it stays.
  uint64_t poseVersion() const {
    UpdateWorld();
    return poseVersion_;
  }

  static glm::quat Euler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& q);

private:
  friend class SceneObject;
  void MarkDirty();
  // Most reads find the pose up to date: that check stays inline, the work out of line.
  void UpdateWorld() const {
    if (dirty_) RecomputeWorld();
  }
  void RecomputeWorld() const;

  SceneObject& owner_;
  TransformWatcher* watcher_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};

  mutable bool dirty_ = true;
  mutable bool matrixStale_ = true;
  mutable uint64_t poseVersion_ = 0;
  mutable glm::mat4 worldMatrix_{1};
  mutable glm::vec3 worldPosition_{0};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable glm::vec3 worldScale_{1};
};

} // namespace engine
