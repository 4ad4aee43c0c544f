#pragma once
// EnemyHealthManager: a health bar driven by scene bindings rather than by the damage component:
// each call takes its share off the fill, hides the bar or fills it again.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Image;
}

namespace enemies {

class EnemyHealthManager : public engine::Component {
public:
  float HealthStep = 0; // fill per hit point
  engine::Ref<engine::Image> FillBar;

  // Reads the hit points of the enemy three levels up (bar, bar holder, canvas, enemy).
  void OnCreate() override;
  void ReduceEnemyHealthBar(float Damage);
  void RemoveEnemyBar();
  void RefillHealthBar();
};

} // namespace enemies
