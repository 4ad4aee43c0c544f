#pragma once
// CheckpointPickup: an injection, a drink or a grenade lying in a checkpoint level. The player walking
// into its trigger hands it to the level controller (AddHealth, AddDrink, AddGrenade), once.

#include "platform/core/Component.h"

namespace engine {
class Collider;
}

class CheckpointPickup : public engine::Component {
public:
  enum class Kind { Injection, Drink, Grenade };

  Kind kind = Kind::Injection;

  void OnTriggerEnter(engine::Collider& other) override;

  bool taken() const { return taken_; }

private:
  bool taken_ = false;
};
