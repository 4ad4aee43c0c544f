/*
 * Pointer clicks and calls from code share one path, so both respect isInteractable().
 */
#include "platform/ui/Button.h"

namespace engine {

void Button::Press() {
  if (isInteractable()) onClick.Fire();
}

} // namespace engine
