#pragma once
// AutoDisable: deactivates disablObject (or its own object) disableDelay seconds after each activation.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class AutoDisable : public engine::Component {
public:
  float disableDelay = 3;
  engine::Ref<engine::SceneObject> disablObject;

  void OnActivate() override;

private:
  engine::Sequence DisableLater();
};
