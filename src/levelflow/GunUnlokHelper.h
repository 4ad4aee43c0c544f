#pragma once
// GunUnlokHelper: fills the gun-award panel of the result — the gun a level gives, once.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <vector>

class GamePlayHandler;

// One award entry: the picture of the gun and its number.
struct WeponUnlockASBonus {
  engine::Ref<engine::SceneObject> gunImage;
  int gunUnlockNumber = 0;
};

class GunUnlokHelper : public engine::Component {
public:
  std::vector<WeponUnlockASBonus> gunImages; // entries 0 to 3: levels 1, 3, 5 and 7
  bool calledPanel = false;

  // Awards the level's gun when it is not owned yet; otherwise goes on to the result.
  void DisplyUnlockGun(GamePlayHandler& handler);
};
