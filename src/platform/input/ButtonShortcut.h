#pragma once
// ButtonShortcut: on a UI button's object. When the rig button `rigButton` goes down (a key, a
// gamepad button), it presses the UI button as a touch would, so a locked or hidden button stays
// unusable by key too.

#include "platform/core/Component.h"

#include <string>

namespace engine {

class ButtonShortcut : public Component {
public:
  ButtonShortcut() = default;
  explicit ButtonShortcut(std::string rigButton) : rigButton(std::move(rigButton)) {}

  std::string rigButton;

  void OnFrame() override;
};

} // namespace engine
