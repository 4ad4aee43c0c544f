/*
 * Runs the blinking as one sequence that switches the image on and off, and ends it with the image
 * on when a maximum is used.
 */
#include "behaviours/AutoEnableRepeat.h"

#include "audio/SoundManager.h"
#include "platform/core/SceneObject.h"

void AutoEnableRepeat::OnActivate() {
  if (!enableObject) enableObject = object().GetComponent<engine::Image>();
  counter = 0;
  StartSequence("Blink", Blink());
}

void AutoEnableRepeat::Show(bool on) {
  if (engine::Image* image = enableObject.Get()) image->SetEnabled(on);
}

engine::Sequence AutoEnableRepeat::Blink() {
  co_await engine::Wait(startDelay);
  if (playSound && !playOnEnd) SoundManager::instance().PlayAlertSound(false);
  for (;;) {
    // The counter is raised after this test, so maxRepeat 2 lets 0, 1 and 2 through, three
    // flashes, and stops at 3.
    if (useMaxRepeat && counter > maxRepeat) {
      if (playSound && playOnEnd) SoundManager::instance().PlayAlertSound(false);
      Show(true);
      co_return;
    }
    if (useMaxRepeat) ++counter;
    Show(true);
    co_await engine::Wait(repeatDelay);
    Show(false);
    co_await engine::Wait(offDelay);
  }
}
