#pragma once
// AutoEnable: activates enablObject after a delay when activated, or at once when deactivated,
// optionally only on some levels.

#include "behaviours/BehaviourTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class AutoEnable : public engine::Component {
public:
  EnableType enableType = EnableType::OnActivate;
  bool useLevelwise = false;
  bool enableAfterward = false; // with useLevelwise: the levels after LevelNumber instead of it
  int LevelNumber = 0;
  float enableDelay = 3;
  engine::Ref<engine::SceneObject> enablObject;

  void OnActivate() override;
  void OnDeactivate() override;

private:
  bool LevelAllows() const;
  void Enable();
  engine::Sequence EnableLater();
};
