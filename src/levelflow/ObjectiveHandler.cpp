/*
 * Picks the objective text for the current mode and level and starts typing it. Each lifecycle
 * hook compares startTObjectiveOn with its own moment, so one setting arms one hook at most, and
 * None leaves the start to a direct TypText call. TypText fires onInit, overrides the background
 * sounds, then reads the game state and passes the text on.
 */
#include "levelflow/ObjectiveHandler.h"

#include "audio/SoundManager.h"
#include "platform/core/Engine.h"
#include "state/GameManager.h"

#include <fmt/format.h>

void ObjectiveHandler::OnCreate() {
  if (startTObjectiveOn == StartTObjectiveOn::OnCreate) TypText();
}

void ObjectiveHandler::OnFirstFrame() {
  if (startTObjectiveOn == StartTObjectiveOn::OnFirstFrame) TypText();
}

void ObjectiveHandler::OnActivate() {
  if (startTObjectiveOn == StartTObjectiveOn::OnActivate) TypText();
}

// The mode is tested first, so outside modes 1 and 2 the level and count play no part. From level
// 3 on, `pick` decides: mode 1, level 5, 12 enemies and pick 1 give "You have to kill 12
// terrorists before time runs out".
std::string ObjectiveHandler::ObjectiveFor(int mode, int level, int enemies, int pick) {
  if (mode != 1 && mode != 2)
    return "Good Day Captain. Zenzi terrorists have plaved a time bomb in the city. Your job is to DEFUSE the bomb "
           "before time runs out. Kill any terrorists you comes across";
  if (level == 1) return fmt::format("Kill {} Terrorists and Clear out the Area. Good Luck!", enemies);
  if (level == 2)
    return fmt::format(
        "Welcome back Soldier, You need to kill {} enemies fast and clear the area of terrorist activity", enemies);
  return pick == 0 ? fmt::format("Kill {} Terrorist, Make sure there is no civillian damage", enemies)
                   : fmt::format("You have to kill {} terrorists before time runs out", enemies);
}

void ObjectiveHandler::TypText() {
  onInit.Fire();
  auto& sound = SoundManager::instance();
  sound.OverrideHowlingBgSound(false, false, false);
  sound.OverrideBarkingBgSound(false, false, false);
  sound.OverrideirRaidsBgSound(false, false, false);
  sound.OverRideBgSound(false, false);
  const auto& game = GameManager::Instance();
  // The upper bound of Range is exclusive, so this draws 0 or 1.
  const std::string text =
      ObjectiveFor(game.currentMode, game.currentLevelNumber, game.totalEnemies, engine().random().Range(0, 2));
  if (objectTiveText) objectTiveText->text = text;
  if (!typingText) return;
  // Typing starts when it is enabled; one already running on screen starts over.
  if (typingText->isActiveAndEnabled())
    typingText->TypText();
  else
    typingText->SetEnabled(true);
}
