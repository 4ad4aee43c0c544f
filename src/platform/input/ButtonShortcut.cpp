#include "platform/input/ButtonShortcut.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"

namespace engine {

void ButtonShortcut::OnFirstFrame() {
  input_ = InputSystem::Of(engine());
  index_ = TouchInputRig::ButtonIndex(rigButton);
  button_ = object().GetComponent<Button>();
}

void ButtonShortcut::OnFrame() {
  if (!input_ || !input_->rig().GetButtonDown(index_)) return;
  if (Button* button = button_.Get(); button && button->isInteractable()) button->Press();
}

} // namespace engine
