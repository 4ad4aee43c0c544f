#pragma once
// ExtentionMethodHelper: small free helpers on scene objects, transforms and vectors.

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace ExtentionMethodHelper {

// The component of type T on the object, added when missing.
template <typename T> T* GetOrAddComponent(engine::SceneObject& object) {
  T* found = object.GetComponent<T>();
  return found ? found : object.AddComponent<T>();
}
// Copies the world position and/or rotation of `from`.
inline void CopyPosition(engine::Transform& to, const engine::Transform& from) { to.SetPosition(from.position()); }
inline void CopyRotation(engine::Transform& to, const engine::Transform& from) { to.SetRotation(from.rotation()); }
inline void CopyPositionAndRotation(engine::Transform& to, const engine::Transform& from) {
  to.SetPositionAndRotation(from.position(), from.rotation());
}
// Activates or deactivates the object of the transform's parent (nothing at a root).
inline void SetParentActive(engine::Transform& t, bool active) {
  if (engine::Transform* p = t.parent()) p->object().SetActive(active);
}
// Panels: showing activates an object only when it is inactive, hiding only when it is active;
// an unset panel is skipped.
inline void ShowPanel(const engine::Ref<engine::SceneObject>& panel) {
  if (panel && !panel->activeSelf()) panel->SetActive(true);
}
inline void HidePanel(const engine::Ref<engine::SceneObject>& panel) {
  if (panel && panel->activeSelf()) panel->SetActive(false);
}
// Random numbers from the engine's seeded source: 0..1, or min..max.
inline float RandomValue(engine::Engine& e) { return e.random().Value(); }
inline float RandomRange(engine::Engine& e, float min, float max) { return e.random().Range(min, max); }
// Copies of a vector with one component replaced or increased.
inline glm::vec3 WithX(glm::vec3 v, float x) { return {x, v.y, v.z}; }
inline glm::vec3 WithY(glm::vec3 v, float y) { return {v.x, y, v.z}; }
inline glm::vec3 WithZ(glm::vec3 v, float z) { return {v.x, v.y, z}; }
inline glm::vec3 AddX(glm::vec3 v, float x) { return {v.x + x, v.y, v.z}; }
inline glm::vec3 AddY(glm::vec3 v, float y) { return {v.x, v.y + y, v.z}; }
inline glm::vec3 AddZ(glm::vec3 v, float z) { return {v.x, v.y, v.z + z}; }

} // namespace ExtentionMethodHelper
