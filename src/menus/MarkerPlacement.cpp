#include "menus/MarkerPlacement.h"

#include "platform/ui/RectTransform.h"

namespace menus {

void MoveOnto(engine::SceneObject& marker, const engine::SceneObject& target) {
  auto* rect = marker.GetComponent<engine::RectTransform>();
  const auto* goal = target.GetComponent<engine::RectTransform>();
  if (!rect || !goal) return;
  const engine::RectTransform* parent = rect->ParentRect();
  const glm::vec2 origin = parent ? parent->WorldRect().min : glm::vec2(0);
  const glm::vec2 size = rect->WorldRect().size();
  // Anchored at the parent's bottom left, so the offset is the centre in the parent's frame.
  rect->anchorMin = rect->anchorMax = glm::vec2(0);
  rect->pivot = glm::vec2(0.5f);
  rect->sizeDelta = size;
  rect->anchoredPosition = goal->WorldRect().center() - origin;
}

} // namespace menus
