/*
 * Steps the countdown while the game is not stopped and marks the player dead on its single
 * time-out.
 */
#include "modes/TimerUI_Bomb.h"

#include "state/GameManager.h"

engine::Ref<TimerUI_Bomb> TimerUI_Bomb::instance;

TimerUI_Bomb::TimerUI_Bomb() : ModeCountdown(10) {}

void TimerUI_Bomb::OnCreate() {
  if (!instance) instance = this;
}

void TimerUI_Bomb::OnFrame() {
  GameManager& game = GameManager::Instance();
  if (game.GameStoped) return;
  if (StepClock()) game.IsPlayerDie = true; // the mission flow fails the level
}
