#pragma once
// BombHandler: a hold-to-act bar for planting or defusing a bomb. A button starts the action, the
// bar fills with scaled time and the action's hooks fire when it is done. The held time is never
// reset, so a second action on the same handler completes at once.

#include "platform/core/Hooks.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

class BombHandler : public engine::Component {
public:
  engine::Hooks<> onPlantComplete, onDiffuseComplete;
  engine::Ref<engine::SceneObject> bombPanel; // the progress panel
  engine::Ref<engine::Image> bombSlider;      // its bar (fill)
  float bombPlantingTime = 5;
  engine::Ref<engine::SceneObject> plantingText, diffusingText; // the running action's label
  float bombDiffuseTime = 5;
  float bumbtimeCounter = 0; // how long an action has been held; never reset
  bool bombPlantimg = false, bombDiffusing = false;
  bool bombPlanted = false, bombDiffused = false;

  void OnFrame() override;

  // Bound to the scene's buttons.
  void BombButtonCall(bool isPlanting);
  void ShowBombPlanting(bool planting);

private:
  // Holds the running action one frame; true once `actionTime` is reached.
  bool Hold(float actionTime);
  void Finish();
};
