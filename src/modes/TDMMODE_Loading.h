#pragma once
// TDMMODE_Loading: the match's own loading panel. Opening it shows the loading dialog and loads
// "GamePlay" in the background; its bar follows the load, and the new scene takes over when done.

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <memory>

class TDMMODE_Loading : public engine::Component {
public:
  static engine::Ref<TDMMODE_Loading> instance;

  std::shared_ptr<engine::SceneLoad> asyncLevelLoad;
  engine::Ref<engine::SceneObject> LoadingFiller; // carries the progress image
  engine::Ref<engine::SceneObject> LoadingDailog;

  void OnCreate() override;
  void OnActivate() override;
  void OnPhysicsStep() override;
};
