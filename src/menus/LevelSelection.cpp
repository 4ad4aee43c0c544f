/*
 * Draws the level buttons as open or locked from the stored progress and records the tapped level
 * in GameManager. OnActivate passes the buttons from 1 up to ShowLevel and then places the
 * highlight; SelectLevel moves the same highlight, sets currentLevelNumber and enables the
 * continue button. The progress read is that of the current chapter, so the chapter must be chosen
 * before this screen activates.
 */
#include "menus/LevelSelection.h"

#include "audio/SoundManager.h"
#include "menus/MarkerPlacement.h"
#include "platform/core/Transform.h"
#include "state/GameManager.h"

#include <algorithm>

void LevelSelection::OnActivate() {
  GameManager& game = GameManager::Instance();
  // Has to precede the read of the open level below, or the buttons would be drawn from the old
  // progress.
  if (unlockLevels) game.SetLevelNumberUnlockForCurrentChapter(levelNumber);
  SoundManager::instance().PlayPopUpSound(false);
  if (continueBtn) continueBtn->SetInteractable(false);
  const int last = static_cast<int>(LevelButtons.size()) - 1;
  const int open = game.GetCurrentChapterLevelUnlock();
  std::vector<int> playable;
  if (playableLevels) playable = playableLevels(game.currentMode);
  const auto loads = [&](int n) {
    return !playableLevels || std::find(playable.begin(), playable.end(), n) != playable.end();
  };
  for (int n = 1; n <= last; ++n)
    if (LevelButtons[n]) ShowLevel(*LevelButtons[n], n <= open && loads(n));
  // With 24 levels, a stored 30 puts the highlight on 24 and a stored 0 puts it on 1. The inner
  // max keeps the upper bound at 1 or more when there are no buttons, as std::clamp needs ordered
  // bounds; MoveHover then ignores the level.
  MoveHover(std::clamp(open, 1, std::max(last, 1)));
}

void LevelSelection::SelectLevel(int LevelNumber) {
  MoveHover(LevelNumber);
  SoundManager::instance().PlayButtonSound(false);
  GameManager::Instance().currentLevelNumber = LevelNumber;
  if (continueBtn) continueBtn->SetInteractable(true);
}

void LevelSelection::ShowLevel(engine::SceneObject& button, bool open) {
  if (auto* b = button.GetComponent<engine::Button>()) {
    b->SetEnabled(open);
    b->SetInteractable(open); // drawn in its disabled tint while locked
  }
  if (auto* image = button.GetComponent<engine::Image>()) {
    image->sprite = open ? UnlockedImage : lockedImage;
    image->color = open ? unlockedColor : lockedColor;
  }
  if (button.transform.childCount() > 1) button.transform.GetChild(1)->object().SetActive(open);
  if (button.transform.childCount() > 2) button.transform.GetChild(2)->object().SetActive(!open);
}

void LevelSelection::MoveHover(int level) {
  if (!hoverImage || level < 1 || level >= static_cast<int>(LevelButtons.size()) || !LevelButtons[level]) return;
  menus::MoveOnto(hoverImage->object(), *LevelButtons[level]);
}
