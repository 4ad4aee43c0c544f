#pragma once
// MenuStyle: which main menu the game opens, the classic one or the alternate one, as a stored
// setting; its switches load the chosen menu at once.

#include "platform/core/Component.h"

#include <string_view>

class MenuStyle : public engine::Component {
public:
  static constexpr std::string_view kClassicScene = "MainMenu";
  static constexpr std::string_view kAlternateScene = "MainMenuAlt";

  // The scene the start-up and the menus lead to.
  static std::string_view ChosenScene();

  // Bound to the settings' menu switches.
  void UseAlternateMenu();
  void UseClassicMenu();

private:
  void Choose(bool alternate);
};
