#pragma once
// BarrelSpin: on a minigun's barrel cluster. The barrels spin up about the bore while the weapon
// fires and run down after it stops.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class WeaponBehavior;

namespace engine {

class BarrelSpin : public Component {
public:
  Ref<WeaponBehavior> weapon;
  float topSpeed = 1800; // degrees a second while firing
  float spinUp = 2400;   // degrees a second squared, up
  float spinDown = 900;  // and down
  float speed() const { return speed_; }

  void OnFrame() override;

private:
  float speed_ = 0;
};

} // namespace engine
