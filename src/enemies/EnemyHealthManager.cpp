/*
 * Drains a bar image in steps fixed at creation: 50 hit points make HealthStep 0.02, so 10 damage
 * takes 0.2 off the bar.
 */
#include "enemies/EnemyHealthManager.h"

#include "enemies/CharacterDamage.h"
#include "platform/ui/Image.h"

namespace enemies {

void EnemyHealthManager::OnCreate() {
  FillBar = object().GetComponent<engine::Image>();
  const engine::SceneObject* up = &object();
  // The health component must sit exactly three parents up; otherwise HealthStep keeps its
  // default.
  for (int i = 0; i < 3 && up; ++i) up = up->parent();
  const CharacterDamage* health = up ? up->GetComponent<CharacterDamage>() : nullptr;
  if (health && health->hitPoints > 0) HealthStep = 1 / health->hitPoints;
}

void EnemyHealthManager::ReduceEnemyHealthBar(float Damage) {
  if (FillBar) FillBar->fillAmount -= HealthStep * Damage;
}

void EnemyHealthManager::RemoveEnemyBar() {
  if (FillBar) FillBar->object().SetActive(false);
}

void EnemyHealthManager::RefillHealthBar() {
  if (FillBar) FillBar->fillAmount = 1;
}

} // namespace enemies
