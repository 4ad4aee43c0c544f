#pragma once
// AutoAnimatorspeed: startDelay seconds after each activation, sets the animator's playback speed to
// animSpeed (the animator is its own when none is set). The scene may name the state it is meant
// for in animName; the speed is the same whichever state plays.

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

class AutoAnimatorspeed : public engine::Component {
public:
  engine::Ref<engine::Animator> animator;
  std::string animName;
  float animSpeed = 1.5f;
  float startDelay = 0;

  void OnActivate() override;

private:
  engine::Sequence SetSpeedLater();
};
