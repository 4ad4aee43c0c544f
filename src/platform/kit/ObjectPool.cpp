/*
 * Hands out prebuilt objects by index and takes them back by deactivating them. Register fills
 * copies_ and names_ in step, so one index serves both, and nothing removes entries, so an index
 * stays valid as long as the pool does. Spawning stamps the chosen copy from a rising serial, and
 * that stamp decides which one is taken over when all are active. The pool is found through the
 * LiveComponents registry, which it joins in OnCreate and leaves in OnDestroy.
 */
#include "platform/kit/ObjectPool.h"

#include "platform/core/Engine.h"
#include "platform/core/LiveComponents.h"
#include "platform/core/Log.h"

namespace engine {

ObjectPool* ObjectPool::Find(const Engine& engine) { return LiveComponents<ObjectPool>::Of().Find(engine); }

void ObjectPool::OnCreate() { LiveComponents<ObjectPool>::Of().Add(*this); }
void ObjectPool::OnDestroy() { LiveComponents<ObjectPool>::Of().Remove(*this); }

int ObjectPool::Register(const Template& t, int copies) {
  names_.push_back(t.name);
  auto& list = copies_.emplace_back();
  // Without the clamp a negative count would turn into a huge size_t.
  list.reserve(static_cast<size_t>(std::max(copies, 0)));
  for (int i = 0; i < copies; ++i) {
    SceneObject* o = t.build(object().scene());
    o->transform.SetParent(&transform(), false);
    o->SetActive(false);
    list.push_back({o, 0});
  }
  return static_cast<int>(copies_.size()) - 1;
}

int ObjectPool::IndexOf(std::string_view templateName) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == templateName) return static_cast<int>(i);
  return -1;
}

bool ObjectPool::Known(int objRegIndex) const {
  // An index registered with no copies is refused just like one out of range.
  if (objRegIndex >= 0 && objRegIndex < static_cast<int>(copies_.size()) && !copies_[objRegIndex].empty()) return true;
  log::Error("ObjectPool: no pooled objects at index {}", objRegIndex);
  return false;
}

SceneObject* ObjectPool::SpawnPooledObj(int objRegIndex, const glm::vec3& spawnPosition,
                                        const glm::quat& spawnRotation) {
  if (!Known(objRegIndex)) return nullptr;
  Copy* pick = nullptr;
  for (auto& c : copies_[objRegIndex]) {
    if (!c.object) continue;
    if (!c.object->activeSelf()) {
      pick = &c;
      break;
    }
    // Reached only by active copies: with stamps 7, 4 and 9 the copy stamped 4 is taken.
    if (!pick || c.spawnedAt < pick->spawnedAt) pick = &c;
  }
  if (!pick) {
    log::Error("ObjectPool: every object at index {} has been destroyed", objRegIndex);
    return nullptr;
  }
  SceneObject& o = *pick->object;
  const bool inUse = o.activeSelf();
  // A copy may have been attached to something else in use, so it is brought back before its new
  // pose is set.
  if (o.transform.parent() != &transform()) o.transform.SetParent(&transform(), false);
  o.transform.SetPositionAndRotation(spawnPosition, spawnRotation);
  pick->spawnedAt = ++spawnSerial_;
  // Taking over a copy in use stays clear of deactivating and activating it again, which is the
  // dear part of a busy pool; its users start it over (marks and shells re-initialise anyway).
  if (inUse)
    TellReused(o);
  else
    o.SetActive(true);
  return &o;
}

void ObjectPool::RecyclePooledObj(int objRegIndex, SceneObject* obj) {
  if (!obj || !Known(objRegIndex)) return;
  obj->SetActive(false);
  if (obj->transform.parent() != &transform()) obj->transform.SetParent(&transform(), false);
}

void ObjectPool::TellReused(SceneObject& o) {
  // Walks the whole subtree, so components on child objects start over too.
  for (auto& c : o.components())
    if (auto* p = dynamic_cast<PooledObject*>(c.get())) p->OnPoolReuse();
  for (int i = 0; i < o.transform.childCount(); ++i) TellReused(o.transform.GetChild(i)->object());
}

int ObjectPool::copyCount(int objRegIndex) const {
  return objRegIndex >= 0 && objRegIndex < static_cast<int>(copies_.size())
             ? static_cast<int>(copies_[objRegIndex].size())
             : 0;
}

int ObjectPool::activeCount(int objRegIndex) const {
  int n = 0;
  if (objRegIndex >= 0 && objRegIndex < static_cast<int>(copies_.size()))
    for (auto& c : copies_[objRegIndex]) n += c.object && c.object->activeSelf() ? 1 : 0;
  return n;
}

} // namespace engine
