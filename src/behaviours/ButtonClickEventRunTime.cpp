/*
 * Keeps a reference to the object's own button from activation on, and can spawn a level button
 * that is locked from the start.
 */
#include "behaviours/ButtonClickEventRunTime.h"

#include "platform/core/Engine.h"

void ButtonClickEventRunTime::OnActivate() {
  RVideoButton = object().GetComponent<engine::Button>();
  if (RVideoButton) RVideoButton->onClick.Add(*this, [] {}); // a listener that does nothing, as placed
}

void ButtonClickEventRunTime::SetInteractable(bool interactable) {
  if (RVideoButton) RVideoButton->SetInteractable(interactable);
}

void ButtonClickEventRunTime::SetInteractable(const engine::Template& levelButton) {
  engine::SceneObject* copy = engine().Spawn(levelButton, transform().position(), glm::quat(1, 0, 0, 0));
  if (!copy) return;
  if (auto* helper = copy->GetComponent<ButtonClickEventRunTime>()) {
    helper->levelNumber = 0;
    helper->SetInteractable(false);
  }
  // Locked directly as well: the copy may have no helper, or its helper may not have found its
  // button yet, since OnActivate sets that.
  if (auto* button = copy->GetComponent<engine::Button>()) button->SetInteractable(false);
}
