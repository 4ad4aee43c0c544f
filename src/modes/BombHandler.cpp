/*
 * Runs a timed plant or defuse action. BombButtonCall raises a flag, OnFrame adds up time until
 * the action's duration is reached, then closes the panel, marks the result and fires the hooks.
 * Defusing goes first if both flags are up, and ShowBombPlanting only shows the panel without
 * starting anything.
 */
#include "modes/BombHandler.h"

#include "behaviours/ExtentionMethodHelper.h"
#include "platform/core/Engine.h"

using ExtentionMethodHelper::HidePanel;
using ExtentionMethodHelper::ShowPanel;

void BombHandler::OnFrame() {
  if (bombDiffusing) {
    if (!Hold(bombDiffuseTime)) return;
    // Flags are cleared before the hooks fire, so an action started from a hook is kept.
    Finish();
    bombDiffused = true;
    onDiffuseComplete.Fire();
  } else if (bombPlantimg) {
    if (!Hold(bombPlantingTime)) return;
    Finish();
    bombPlanted = true;
    onPlantComplete.Fire();
  }
}

bool BombHandler::Hold(float actionTime) {
  bumbtimeCounter += engine().time().deltaTime;
  // Both bars are scaled by the defuse time, planting too.
  if (engine::Image* bar = bombSlider.Get())
    bar->fillAmount = bombDiffuseTime > 0 ? bumbtimeCounter / bombDiffuseTime : 1;
  return bumbtimeCounter >= actionTime;
}

void BombHandler::Finish() {
  bombPlantimg = bombDiffusing = false;
  HidePanel(bombPanel);
}

void BombHandler::BombButtonCall(bool isPlanting) {
  if (isPlanting)
    bombPlantimg = true;
  else
    bombDiffusing = true;
}

void BombHandler::ShowBombPlanting(bool planting) {
  ShowPanel(planting ? plantingText : diffusingText);
  ShowPanel(bombPanel);
}
