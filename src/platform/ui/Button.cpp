#include "platform/ui/Button.h"

namespace engine {

void Button::Press() {
  if (IsInteractable()) onClick.Fire();
}

} // namespace engine
