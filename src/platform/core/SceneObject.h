#pragma once
// SceneObject: a node of the scene hierarchy with a name, tag, layer, active flag, transform and
// the components it carries. It owns its children and its components.

#include "platform/core/Component.h"
#include "platform/core/ObjectDB.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Engine;
class Scene;

class SceneObject {
public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  ObjectId Id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  // Own flag, and whether it and every parent are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  // Marked for destruction at the end of this frame.
  bool isDestroyed() const { return destroyed_; }

  Transform transform{*this};
  Scene& scene() const { return *scene_; }
  Engine& engine() const;
  SceneObject* parent() const;

  // Creates a child object.
  SceneObject* CreateChild(std::string name);

  template <typename T, typename... Args> T* AddComponent(Args&&... args);
  template <typename T> T* GetComponent() const;
  template <typename T> void GetComponents(std::vector<T*>& out) const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Moves on whenever an object or a component anywhere is made, marked for destruction, freed
  // or moved to another parent: what caches the hierarchy's shape (the UI's layout order) is
  // rebuilt when it moved.
  static uint64_t structureVersion();

private:
  friend class Engine;
  friend class Scene;
  friend class Transform;

  template <typename T> static uint8_t MomentsOf();
  static void NoteStructureChange();
  void Attach(std::unique_ptr<Component> c, uint8_t moments);
  void Reparent(SceneObject* newParent, bool worldPositionStays);
  // Hands the child's ownership out of this object.
  std::unique_ptr<SceneObject> DetachChild(SceneObject* child);

  Scene* scene_;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T> uint8_t SceneObject::MomentsOf() {
  // A type that declares a moment itself (or through a base below Component) gets it.
  uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= kMomentFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) m |= kMomentLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= kMomentPhysics;
  return m;
}

template <typename T, typename... Args> T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  Attach(std::move(c), MomentsOf<T>());
  return raw;
}

template <typename T> T* SceneObject::GetComponent() const {
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <typename T> void SceneObject::GetComponents(std::vector<T*>& out) const {
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <typename T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T> void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  GetComponents<T>(out);
  for (auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T> T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent())
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

} // namespace engine
