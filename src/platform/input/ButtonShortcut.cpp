/*
 * Each frame, passes a press of the named rig button on to the UI button beside it, provided that
 * button exists and is interactable.
 */
#include "platform/input/ButtonShortcut.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"

namespace engine {

void ButtonShortcut::OnFrame() {
  const InputSystem* input = InputSystem::Of(engine());
  if (!input || !input->rig().GetButtonDown(rigButton)) return;
  if (Button* button = object().GetComponent<Button>(); button && button->isInteractable()) button->Press();
}

} // namespace engine
