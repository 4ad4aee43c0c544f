/*
 * Accumulates frame time into a fill fraction; zeroing the timer before hiding lets the next
 * activation start from empty.
 */
#include "behaviours/FillBarHelpingScript.h"

#include "platform/core/Engine.h"

void FillBarHelpingScript::OnFrame() {
  fillTime += engine().time().deltaTime;
  const float fill = fillTime / maxTimetoFill;
  if (engine::Image* bar = reloadingBar.Get()) bar->fillAmount = fill;
  if (fill >= 0.95f) {
    fillTime = 0;
    object().SetActive(false);
  }
}
