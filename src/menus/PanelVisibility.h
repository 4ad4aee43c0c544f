#pragma once
// Showing and hiding the menus' panels: a panel is activated only when it is not already active,
// and deactivated only when it is.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <initializer_list>

namespace menus {

inline void Show(const engine::Ref<engine::SceneObject>& panel) {
  if (panel && !panel->activeInHierarchy()) panel->SetActive(true);
}
inline void Hide(const engine::Ref<engine::SceneObject>& panel) {
  if (panel && panel->activeSelf()) panel->SetActive(false);
}
inline void Hide(std::initializer_list<const engine::Ref<engine::SceneObject>*> panels) {
  for (const auto* panel : panels) Hide(*panel);
}
inline bool Shown(const engine::Ref<engine::SceneObject>& panel) { return panel && panel->activeInHierarchy(); }

} // namespace menus
