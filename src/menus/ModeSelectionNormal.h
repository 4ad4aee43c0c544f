#pragma once
// ModeSelectionNormal: the quick-play screen: a mode, an environment, then play. Choosing a mode
// clears team deathmatch, moves the highlight onto it and enables play.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

#include <vector>

class ModeSelectionNormal : public engine::Component {
public:
  static constexpr float kHoverDelay = 0.7f;

  std::vector<engine::Ref<engine::Button>> ModesBtns; // by mode number; entry 0 is the first button
  engine::Ref<engine::Button> playBtn;
  engine::Ref<engine::SceneObject> Hover;

  void OnActivate() override;

  // Bound to the screen's buttons.
  void SelectMode(int mode);
  void SelectEnvironemnt(int envNumber);
  void EnableHOver();

private:
  void MoveHoverTo(int mode);
};
