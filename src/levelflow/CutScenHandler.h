#pragma once
// CutScenHandler: on the intro cut scene's template. Plays for `Delay` seconds, then hands over to
// the objective panel and removes itself.

#include "platform/core/Component.h"
#include "platform/core/Hooks.h"

class CutScenHandler : public engine::Component {
public:
  engine::Hooks<> onCutSceneStart, onCutSceneEnd;
  float Delay = 5;

  void OnActivate() override;
  void StartGame();
};
