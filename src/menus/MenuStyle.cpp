/*
 * Keeps the menu choice as a stored 0 or 1 and loads the matching scene; Choose must write the key
 * before it calls ChosenScene, which reads it back.
 */
#include "menus/MenuStyle.h"

#include "audio/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/store/StoreSystem.h"
#include "state/PrefKeys.h"

std::string_view MenuStyle::ChosenScene() {
  // An unset key reads as 0 and gives the classic menu.
  return engine::Prefs().ReadInt(PrefKeys::kAlternateMenu, 0) > 0 ? kAlternateScene : kClassicScene;
}

void MenuStyle::UseAlternateMenu() { Choose(true); }
void MenuStyle::UseClassicMenu() { Choose(false); }

void MenuStyle::Choose(bool alternate) {
  SoundManager::instance().PlayButtonSound(false);
  engine::Prefs().WriteInt(PrefKeys::kAlternateMenu, alternate ? 1 : 0);
  engine().LoadScene(ChosenScene());
}
