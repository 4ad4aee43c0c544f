/*
 * Turns the saved unlock state into the progress screen. Activation applies the optional unlock
 * flags, opens the entries of the open chapters and works out each chapter's share of levels won.
 * OnFrame then moves the bars toward those shares, and SelectMode stores the choice and enables
 * continue, which activation had disabled.
 */
#include "menus/ModeSelectionFancy.h"

#include "audio/SoundManager.h"
#include "menus/MarkerPlacement.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceSystem.h"
#include "state/GameManager.h"

#include <algorithm>
#include <cmath>

namespace {
// Gives null for an index outside the list, so a scene with fewer entries than chapters just skips
// the rest.
template <typename T> T* At(const std::vector<engine::Ref<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].Get() : nullptr;
}
} // namespace

// The clamp also keeps chapter numbers within modesPercentage, which has kChapters + 1 entries.
int ModeSelectionFancy::OpenChapters() const {
  return std::clamp(GameManager::Instance().GetChaptersUnlock(), 0, kChapters);
}

void ModeSelectionFancy::OnActivate() {
  GameManager& game = GameManager::Instance();
  if (unlockMode) game.SetChapterUnlock(ModeNumber);
  if (unlockALLModeDefalult) game.SetChapterUnlock(kChapters);
  const int open = OpenChapters();
  for (int k = 0; k < open; ++k) {
    if (auto* mode = At(Modes, k)) mode->SetInteractable(true);
    if (auto* lock = At(LockedImgs, k)) lock->SetActive(false);
    if (auto* text = At(Lockedtext, k)) text->SetActive(false);
    // Bars are indexed by chapter and k starts at 0, hence k + 1.
    if (auto* bar = At(CompletionFillBar, k + 1); bar && bar->object().parent())
      bar->object().parent()->SetActive(true);
  }
  if (continueBtn) continueBtn->SetInteractable(false);
  // Levels won out of the chapter's levels: the highest open level less one, all of them at most.
  for (int c = 1; c <= open; ++c) {
    if (auto* bar = At(CompletionFillBar, c)) bar->fillAmount = 0;
    // With level 7 the highest open, 6 are won and the share is 6 / 24 = 0.25; a stored 0 gives 0,
    // not -1.
    const int won = std::clamp(game.GetLevelUnlockForSelectedChapter(c) - 1, 0, levelsPerChapter);
    modesPercentage[static_cast<size_t>(c)] = static_cast<float>(won) / static_cast<float>(levelsPerChapter);
  }
}

void ModeSelectionFancy::OnFrame() {
  const float step = speedOfFillBarChange * engine().time().smoothDeltaTime;
  for (int c = 1; c <= OpenChapters(); ++c) {
    const float target = modesPercentage[static_cast<size_t>(c)];
    // The change is held to one step either way, so the bar lands on the target without
    // overshooting; at 0.8 a full bar takes 1.25 seconds.
    if (auto* bar = At(CompletionFillBar, c)) bar->fillAmount += std::clamp(target - bar->fillAmount, -step, step);
    // The text shows the final percentage at once, while the bar is still filling.
    if (auto* text = At(CompletionText, c)) {
      const std::string shown = std::to_string(std::lround(target * 100)) + " %";
      if (text->text != shown) text->text = shown;
    }
  }
}

void ModeSelectionFancy::SelectMode(int i) {
  SoundManager::instance().PlayButtonSound(false);
  GameManager::Instance().currentMode = i;
  GameManager::Instance().TDMMode = false;
  if (auto* mode = At(Modes, i - 1); mode && hoverBtn) menus::MoveOnto(*hoverBtn, mode->object());
  if (continueBtn) continueBtn->SetInteractable(true);
}

void ModeSelectionFancy::OpenLink(const std::string& url) { engine::Device().OpenAddress(url); }
