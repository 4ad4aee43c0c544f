#pragma once
// AutoEnableRandomeObject: the radio pop-up. Shows one of its messages at random for a while,
// or the call to go and defuse the bomb.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <vector>

class AutoEnableRandomeObject : public engine::Component {
public:
  float disableDelay = 3;
  float startDelay = 0;
  std::vector<engine::Ref<engine::SceneObject>> objecttoEnable; // the message variants
  engine::Ref<engine::SceneObject> bombDiffuseAlertText;

  void OnActivate() override;

  // A random radio message: after startDelay, for disableDelay seconds.
  void DisplayRoggerAlert();
  // The defuse call, for 5 seconds.
  void GoandDiffuseBomb();

private:
  void HideMessages();
};
