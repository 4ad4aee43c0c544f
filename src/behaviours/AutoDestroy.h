#pragma once
// AutoDestroy: destroys disablObject (or its own object) disableDelay seconds after activation.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class AutoDestroy : public engine::Component {
public:
  float disableDelay = 3;
  engine::Ref<engine::SceneObject> disablObject;

  void OnActivate() override;
};
