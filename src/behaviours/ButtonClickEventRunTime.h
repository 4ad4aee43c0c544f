#pragma once
// ButtonClickEventRunTime: a level button's run-time helper: its level number, its usability,
// and spawning a locked copy of a level-button template at its own position.

#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/ui/Button.h"

class ButtonClickEventRunTime : public engine::Component {
public:
  engine::Ref<engine::Button> RVideoButton;
  int levelNumber = 0;

  void AddButtonCLickRuntime(int i) { levelNumber = i; }
  void SetInteractable(bool interactable);
  // Spawns `levelButton` here with no rotation, level 0 and its button unusable.
  void SetInteractable(const engine::Template& levelButton);

  void OnActivate() override;
};
