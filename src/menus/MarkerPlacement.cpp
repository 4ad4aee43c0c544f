#include "menus/MarkerPlacement.h"

#include "platform/ui/RectTransform.h"

namespace menus {

void MoveOnto(engine::SceneObject& marker, const engine::SceneObject& target) {
  auto* rect = marker.GetComponent<engine::RectTransform>();
  const auto* goal = target.GetComponent<engine::RectTransform>();
  if (!rect || !goal) return;
  const engine::RectTransform* parent = rect->parentRect();
  const glm::vec2 origin = parent ? parent->worldRect().min : glm::vec2(0);
  const glm::vec2 size = rect->worldRect().size();
  // Anchored at the parent's bottom left, so the offset is the centre in the parent's frame.
  rect->anchorMin = rect->anchorMax = glm::vec2(0);
  rect->pivot = glm::vec2(0.5f);
  rect->sizeDelta = size;
  rect->anchoredPosition = goal->worldRect().center() - origin;
}

} // namespace menus
