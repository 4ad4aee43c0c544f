/*
 * Counts the level's time target down frame by frame, shows it as text and reports the time-out to
 * the level controller. A result decided elsewhere freezes the clock, but after its own time-out
 * the frames go on, holding the text at zero and the sound muted.
 */
#include "levelcontrol/TimerUI.h"

#include "levelcontrol/GamePlayManager.h"
#include "levelcontrol/LevelStatistics.h"
#include "levelflow/CalculateTime.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Singletons.h"

engine::Ref<TimerUI> TimerUI::instance;

namespace {
constexpr glm::vec4 kRed{1, 0, 0, 1};
}

void TimerUI::OnCreate() {
  if (instance) return;
  instance = this;
  engine::Singletons::Register([] { instance.Reset(); });
}

void TimerUI::OnDestroy() {
  if (instance == this) instance.Reset();
}

void TimerUI::OnFirstFrame() {
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  // Without a manager or a level record the clock starts at 0 and times out on its first frame.
  myTime = manager && manager->LevelMg ? static_cast<float>(manager->LevelMg->TimeTarget) : 0;
  addd = false;
}

void TimerUI::OnFrame() {
  GamePlayManager* manager = GamePlayManager::instance.Get();
  if (manager && manager->levelOver() && !addd) return; // a won level keeps its time on the clock
  const float shown = myTime;
  myTime -= engine().time().deltaTime;
  if (myTime < kRedBelow)
    if (auto* own = object().GetComponent<engine::Text>()) own->color = kRed;
  if (myTime <= 0) {
    if (timertxt) timertxt->text = "00 : 00";
    engine::AudioListener::SetVolume(0);
    if (!addd) {
      // Set before the call, as later frames still reach this block and must not report the loss
      // again.
      addd = true;
      if (manager) manager->LoseLevel();
    }
    return;
  }
  if (timertxt) timertxt->text = CalculateTime::Format(shown);
}
