/*
 * The click handler reads buttonSound at each press, so changing it later switches the sound;
 * without a Button nothing is registered.
 */
#include "audio/PlayButtonPressSound.h"

#include "audio/SoundManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

void PlayButtonPressSound::OnCreate() {
  auto* button = object().GetComponent<engine::Button>();
  if (!button) return;
  button->onClick.Add(*this, [this] {
    if (buttonSound)
      SoundManager::instance().PlayButtonSound(false);
    else
      SoundManager::instance().PlayPopUpSound(false);
  });
}
