#pragma once
// AiChargeHelper: a one-shot trigger volume that gives the first enemy walking into it new orders,
// typically to charge the player. Only enemy body parts ("Flesh") count; an enemy already charging
// is passed over, so the trigger only ever starts a charge and stays armed for the next one.

#include "platform/core/Component.h"

namespace enemies {

class AiChargeHelper : public engine::Component {
public:
  bool huntPlayer = true, walkOnPatrol = false, StandWatch = false; // the orders
  bool heared = true;                                               // also set the listen range
  float listenRange = 100;

  void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace enemies
