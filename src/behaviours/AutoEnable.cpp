/*
 * Leads both triggers to one Enable step, which checks the target and the level at that moment, so
 * after the delay when activation started it.
 */
#include "behaviours/AutoEnable.h"

#include "state/GameManager.h"

void AutoEnable::OnActivate() {
  if (enableType == EnableType::OnActivate) StartSequence("EnableLater", EnableLater());
}

void AutoEnable::OnDeactivate() {
  if (enableType == EnableType::OnDeactivate) Enable();
}

engine::Sequence AutoEnable::EnableLater() {
  co_await engine::Wait(enableDelay);
  Enable();
}

// With enableAfterward only the later levels count, so LevelNumber itself stays off.
bool AutoEnable::LevelAllows() const {
  if (!useLevelwise) return true;
  const int current = GameManager::Instance().currentLevelNumber;
  // With LevelNumber 3, enableAfterward allows level 4 and up; without it only level 3 passes.
  return enableAfterward ? LevelNumber < current : current == LevelNumber;
}

void AutoEnable::Enable() {
  if (enablObject && LevelAllows()) enablObject->SetActive(true);
}
