/*
 * Stores the chosen mode and environment in the game manager and keeps the highlight on the chosen
 * mode's button. Activation hides the highlight; a call scheduled kHoverDelay later puts it on
 * mode 1 and shows it with an alert sound.
 */
#include "menus/ModeSelectionNormal.h"

#include "audio/SoundManager.h"
#include "menus/MarkerPlacement.h"
#include "state/GameManager.h"

void ModeSelectionNormal::OnActivate() {
  // Starts at 1, so entry 0 keeps whatever state the scene gave it.
  for (size_t i = 1; i < ModesBtns.size(); ++i)
    if (ModesBtns[i]) ModesBtns[i]->SetInteractable(true);
  if (Hover) Hover->SetActive(false);
  Schedule("EnableHOver", kHoverDelay, [this] { EnableHOver(); });
}

void ModeSelectionNormal::SelectMode(int mode) {
  GameManager::Instance().currentMode = mode;
  GameManager::Instance().TDMMode = false;
  SoundManager::instance().PlayButtonSound(false);
  MoveHoverTo(mode);
  if (playBtn) playBtn->SetInteractable(true);
}

void ModeSelectionNormal::SelectEnvironemnt(int envNumber) {
  GameManager::Instance().currentEnv = envNumber;
  SoundManager::instance().PlayButtonSound(false);
}

void ModeSelectionNormal::EnableHOver() {
  // Moved before it is shown, so the highlight does not appear at its old place first.
  MoveHoverTo(1);
  if (Hover) Hover->SetActive(true);
  SoundManager::instance().PlayAlertSound(false);
  CancelScheduled("EnableHOver");
}

void ModeSelectionNormal::MoveHoverTo(int mode) {
  if (Hover && mode >= 0 && mode < static_cast<int>(ModesBtns.size()) && ModesBtns[static_cast<size_t>(mode)])
    menus::MoveOnto(*Hover, ModesBtns[static_cast<size_t>(mode)]->object());
}
