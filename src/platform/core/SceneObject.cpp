/*
 * Builds, links and tears down the object tree, and keeps a global version that moves whenever its
 * shape changes. Each parent link is held twice: children_ owns the objects, while the transform's
 * own list and parent pointer serve for walking, so creating, detaching and reparenting must
 * update both sides together. Changes to the active state, and new components, are passed on to
 * the engine after the object's own fields are set.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> structureVersion{1};
} // namespace

// Relaxed order is enough for a plain change counter: it publishes no other data.
uint64_t SceneObject::structureVersion() { return ::engine::structureVersion.load(std::memory_order_relaxed); }
void SceneObject::NoteStructureChange() { ::engine::structureVersion.fetch_add(1, std::memory_order_relaxed); }

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), id_(ObjectDB::Acquire()), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children and components go first, while this object still exists for them.
  children_.clear();
  components_.clear();
  // Released only after children and components are gone, so a Ref to this object still resolves
  // in their destructors.
  ObjectDB::Release(id_);
  NoteStructureChange();
}

Engine& SceneObject::engine() const { return scene_->engine(); }

SceneObject* SceneObject::parent() const { return transform.parent_ ? &transform.parent_->owner_ : nullptr; }

// One inactive ancestor is enough to make the whole branch below it inactive.
bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent())
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  if (TransformWatcher* w = transform.watcher()) w->OnLayerChanged(transform);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine().RefreshActive(*this);
}

SceneObject* SceneObject::CreateChild(std::string name) {
  auto child = std::make_unique<SceneObject>(*scene_, std::move(name));
  SceneObject* raw = child.get();
  raw->transform.parent_ = &transform;
  transform.children_.push_back(&raw->transform);
  children_.push_back(std::move(child));
  NoteStructureChange();
  return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> c, uint8_t moments) {
  Component& ref = *c;
  ref.object_ = this;
  // Owner and id are set before the engine hears of the component, so it can be reached through a
  // Ref from registration on.
  ref.id_ = ObjectDB::Acquire();
  components_.push_back(std::move(c));
  NoteStructureChange();
  engine().Register(ref, moments);
}

// Returns null if the object is not a direct child. The detached object keeps its old scene_,
// which Reparent relies on when it compares scenes.
std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  children_.erase(it);
  auto& tc = transform.children_;
  tc.erase(std::find(tc.begin(), tc.end(), &child->transform));
  child->transform.parent_ = nullptr;
  NoteStructureChange();
  return owned;
}

namespace {
// The setter is passed in because scene_ is private to this free function, while a lambda made
// inside Reparent may write it.
void SetSceneOfSubtree(SceneObject& o, Scene& scene, auto& setter) {
  setter(o, scene);
  for (int i = 0; i < o.transform.childCount(); ++i)
    SetSceneOfSubtree(o.transform.GetChild(i)->object(), scene, setter);
}
} // namespace

void SceneObject::Reparent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent()) return;
  if (newParent && newParent->transform.IsChildOf(transform)) return; // would make a cycle
  // Read the world values now: once the parent link changes they would be worked out against the
  // new parent.
  const glm::vec3 pos = transform.position();
  const glm::quat rot = transform.rotation();
  const glm::vec3 scale = transform.lossyScale();

  // From here self alone owns this object, until one of the branches below hands it to its new
  // owner.
  std::unique_ptr<SceneObject> self = parent() ? parent()->DetachChild(this) : scene_->DetachRoot(this);
  if (newParent) {
    transform.parent_ = &newParent->transform;
    newParent->transform.children_.push_back(&transform);
    newParent->children_.push_back(std::move(self));
    if (newParent->scene_ != scene_) {
      auto setter = [](SceneObject& o, Scene& s) { o.scene_ = &s; };
      SetSceneOfSubtree(*this, *newParent->scene_, setter);
    }
  } else {
    scene_->AdoptRoot(std::move(self));
  }
  NoteStructureChange();
  transform.MarkDirty();
  if (worldPositionStays) {
    transform.SetPosition(pos);
    transform.SetRotation(rot);
    const glm::vec3 parentScale = newParent ? newParent->transform.lossyScale() : glm::vec3(1);
    // World scale 6 under a parent scale of 3 gives local 2; a parent scale of 0 leaves the 6 as
    // it is, avoiding a division by zero.
    auto div = [](float a, float b) { return b == 0.f ? a : a / b; };
    transform.SetLocalScale({div(scale.x, parentScale.x), div(scale.y, parentScale.y), div(scale.z, parentScale.z)});
  }
  // The object's own flag is unchanged, but its new ancestors may switch it on or off.
  engine().RefreshActive(*this);
}

} // namespace engine
