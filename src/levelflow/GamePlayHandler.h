#pragma once
// GamePlayHandler: the mission flow controller of the gameplay scene, reached through
// GameManager::Instance().gamePlayHandler().

#include "platform/core/Component.h"

class GamePlayHandler : public engine::Component {
public:
  // Becomes GameManager's controller as soon as it exists.
  void OnCreate() override;
};
