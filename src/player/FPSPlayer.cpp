#include "player/FPSPlayer.h"

#include "platform/core/SceneObject.h"

void FPSPlayer::StartScreenFader() {
  if (!levelLoadFadeObj) return;
  levelLoadFadeObj->SetActive(true);
  if (auto* fader = levelLoadFadeObj->GetComponent<engine::ScreenFader>())
    fader->FadeAndLoadLevel(levelLoadFadeObj, levelLoadFadeObj->GetComponent<engine::Image>(), {0, 0, 0, 1}, 2.5f,
                            true);
}
