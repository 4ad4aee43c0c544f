#include "modes/TimerUI_TDM.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"

engine::Ref<TimerUI_TDM> TimerUI_TDM::instance;

namespace {
constexpr float kMatchSeconds = 150;
} // namespace

void TimerUI_TDM::OnCreate() {
  if (!instance) instance = this;
}

void TimerUI_TDM::OnFirstFrame() {
  myTime = kMatchSeconds;
  addd = false;
}

void TimerUI_TDM::OnFrame() {
  if (!clock_.Step(myTime, engine().time().deltaTime, timertxt.Get(), object().GetComponent<engine::Text>())) return;
  engine::AudioListener::SetVolume(0);
  if (addd) return;
  addd = true;
  onTimeUp.Fire();
}
