#pragma once
// GunUnlokHelper: fills the gun-award panel of the result — the gun a level gives, once.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <vector>

class GamePlayHandler;

// One award entry: the picture of the gun, its number, and the level that awards it.
struct WeponUnlockASBonus {
  engine::Ref<engine::SceneObject> gunImage;
  int gunUnlockNumber = 0;
  int level = 0;
};

class GunUnlokHelper : public engine::Component {
public:
  std::vector<WeponUnlockASBonus> gunImages; // one entry per award level (shop.json gunAwards)
  bool calledPanel = false;

  // Whether a success on `level` leads to this panel.
  bool AwardsLevel(int level) const;
  // Awards the level's gun when it is not owned yet; otherwise goes on to the result.
  void DisplyUnlockGun(GamePlayHandler& handler);
};
