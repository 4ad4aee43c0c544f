#pragma once
// DamageIndicatorHud: the damage-direction markers of the HUD. Each enemy hit on the player points a
// marker at the shooter; a shooter who hits again reuses its own marker, others take a free one (or
// the one shown longest), so several attackers show at once.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <vector>

namespace enemies {

class BloodRotaionHelper;

class DamageIndicatorHud : public engine::Component {
public:
  std::vector<engine::Ref<BloodRotaionHelper>> markers;

  // Shows a marker pointing toward `attacker`.
  void SetIndicator(engine::SceneObject& attacker);
  // The marker last given to `attacker`, or null.
  BloodRotaionHelper* MarkerOf(const engine::SceneObject& attacker) const;

private:
  struct Use {
    engine::Ref<engine::SceneObject> attacker;
    double at = -1;
  };
  std::vector<Use> uses_;
};

} // namespace enemies
