/*
 * Runs the delay as a sequence and chooses the target only once it has passed.
 */
#include "behaviours/AutoDisable.h"

void AutoDisable::OnActivate() { StartSequence("DisableLater", DisableLater()); }

engine::Sequence AutoDisable::DisableLater() {
  co_await engine::Wait(disableDelay);
  engine::SceneObject* target = disablObject ? disablObject.Get() : &object();
  target->SetActive(false);
}
