#include "levelflow/GunUnlokHelper.h"

#include "behaviours/ExtentionMethodHelper.h"
#include "levelflow/GamePlayHandler.h"
#include "state/GameManager.h"

#include <string>

namespace {
// The award entry of a level, or -1.
int EntryForLevel(int level) {
  switch (level) {
  case 1: return 0;
  case 3: return 1;
  case 5: return 2;
  case 7: return 3;
  default: return -1;
  }
}
} // namespace

void GunUnlokHelper::DisplyUnlockGun(GamePlayHandler& handler) {
  calledPanel = false;
  for (auto& entry : gunImages) ExtentionMethodHelper::HidePanel(entry.gunImage);
  auto& game = GameManager::Instance();
  const int index = EntryForLevel(game.currentLevelNumber);
  if (index >= 0 && index < static_cast<int>(gunImages.size())) {
    const WeponUnlockASBonus& entry = gunImages[static_cast<size_t>(index)];
    const std::string gun = std::to_string(entry.gunUnlockNumber);
    if (game.GetGunUnlock(gun) <= 0) {
      ExtentionMethodHelper::ShowPanel(entry.gunImage);
      game.SetGunUnlock(gun);
      game.selectedWeapon = entry.gunUnlockNumber;
      calledPanel = true;
      return; // the panel's button goes on with HideGunUnlockPanel()
    }
  }
  handler.CallLevelComplete();
}
