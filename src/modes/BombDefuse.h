#pragma once
// BombDefuse: the bomb's trigger volume. The player walking in brings up the defuse button and the
// bomb countdown and marks this bomb as the one that blows; walking out takes both away again.

#include "platform/core/Component.h"

class BombDefuse : public engine::Component {
public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
