#include "modes/TimerUI_Bomb.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "state/GameManager.h"

engine::Ref<TimerUI_Bomb> TimerUI_Bomb::instance;

namespace {
constexpr float kDefuseSeconds = 10;
} // namespace

void TimerUI_Bomb::OnCreate() {
  if (!instance) instance = this;
}

void TimerUI_Bomb::OnFirstFrame() {
  myTime = kDefuseSeconds;
  addd = false;
}

void TimerUI_Bomb::OnFrame() {
  GameManager& game = GameManager::Instance();
  if (game.GameStoped) return;
  if (!clock_.Step(myTime, engine().time().deltaTime, timertxt.Get(), object().GetComponent<engine::Text>())) return;
  engine::AudioListener::SetVolume(0);
  if (addd) return;
  addd = true;
  game.IsPlayerDie = true; // the mission flow fails the level
}
