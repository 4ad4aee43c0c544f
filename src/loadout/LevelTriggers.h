#pragma once
// Small scene pieces around the player in a level:
// - Headshooteffect: on the head-shot banner; each time it shows, one of its variants (children 1
//   and on; child 0 is left alone) shows with it, and the banner hides 2 seconds later.
// - AutoTriggerStay: a rain shelter; with rain on, the player standing inside sees no rain, and
//   the rain comes back when the player leaves. The stored rain setting is not changed.
// - EdgeClimbTriggerActivate: anything entering it enables a climb trigger.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class BoxCollider;
}

class Headshooteffect : public engine::Component {
public:
  static constexpr float kShowTime = 2;

  void OnActivate() override;
  void disableSceneObject();
};

class AutoTriggerStay : public engine::Component {
public:
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

class EdgeClimbTriggerActivate : public engine::Component {
public:
  engine::Ref<engine::BoxCollider> triggerToActivate;

  void OnTriggerEnter(engine::Collider& other) override;
};
