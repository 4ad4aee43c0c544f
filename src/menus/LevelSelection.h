#pragma once
// LevelSelection: the level screen of the chosen episode. Levels up to the highest open one are
// usable and decorated (when their data loads); the rest are locked. The highlight starts on the
// newest open level and the continue button waits until a level is tapped.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

#include <functional>
#include <vector>

class LevelSelection : public engine::Component {
public:
  // By level number, entry 0 unused. Each carries a button and an image; its child 1 is the
  // decoration shown on open levels, and child 2 (if any) the padlock shown on locked ones.
  std::vector<engine::Ref<engine::SceneObject>> LevelButtons;
  engine::SpritePtr UnlockedImage;
  engine::SpritePtr lockedImage;
  glm::vec4 unlockedColor{1}, lockedColor{1}; // the tint each state's sprite is drawn in
  engine::Ref<engine::Image> hoverImage;
  engine::Ref<engine::Button> continueBtn;
  bool unlockLevels = false;
  int levelNumber = 1;
  // The levels of a mode whose data loads; when set, no other level is offered, unlocked or not.
  std::function<std::vector<int>(int mode)> playableLevels;

  void OnActivate() override;

  // Bound to level button n with n.
  void SelectLevel(int LevelNumber);

private:
  void ShowLevel(engine::SceneObject& button, bool open);
  void MoveHover(int level);
};
