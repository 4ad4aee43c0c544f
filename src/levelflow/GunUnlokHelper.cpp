/*
 * Matches the current level against the award entries and either shows a new gun or passes control
 * back to GamePlayHandler. AwardsLevel() only tells whether an entry exists; ownership is checked
 * later in DisplyUnlockGun().
 */
#include "levelflow/GunUnlokHelper.h"

#include "behaviours/ExtentionMethodHelper.h"
#include "levelflow/GamePlayHandler.h"
#include "state/GameManager.h"

#include <algorithm>
#include <string>

bool GunUnlokHelper::AwardsLevel(int level) const {
  return std::any_of(gunImages.begin(), gunImages.end(), [&](const auto& entry) { return entry.level == level; });
}

void GunUnlokHelper::DisplyUnlockGun(GamePlayHandler& handler) {
  calledPanel = false;
  // Clears the pictures first, so at most the awarded gun is visible.
  for (auto& entry : gunImages) ExtentionMethodHelper::HidePanel(entry.gunImage);
  auto& game = GameManager::Instance();
  const auto found = std::find_if(gunImages.begin(), gunImages.end(),
                                  [&](const auto& entry) { return entry.level == game.currentLevelNumber; });
  if (found != gunImages.end()) {
    const WeponUnlockASBonus& entry = *found;
    const std::string gun = std::to_string(entry.gunUnlockNumber);
    // The number serves as a text key, so gun 5 is looked up as "5"; zero or less means not yet
    // owned.
    if (game.GetGunUnlock(gun) <= 0) {
      ExtentionMethodHelper::ShowPanel(entry.gunImage);
      game.SetGunUnlock(gun);
      game.selectedWeapon = entry.gunUnlockNumber;
      calledPanel = true;
      return; // the panel's button goes on with HideGunUnlockPanel()
    }
  }
  // Reached when no entry matches or the gun is already owned; without this call the result would
  // never follow.
  handler.CallLevelComplete();
}
