#pragma once
// GamepadInput: every game controller SDL knows of, opened when it is plugged in and closed when it
// goes (checked each frame, so a pad plugged in mid-level just works), mapped onto the rig's names
// as the Gamepad source: the left stick the move axes, the right stick the look axes (both then
// take the input mapping's dead zone and response curve, as the touch stick does), the left and
// right triggers "Xbox L Trigger" and "Xbox R Trigger" (aim and fire), and the buttons as the
// bindings say (DesktopBindings::gamepadButtons).

#include "platform/input/DesktopBindings.h"

#include <string>
#include <vector>

struct _SDL_GameController;

namespace engine {

class TouchInputRig;

class GamepadInput {
public:
  explicit GamepadInput(std::vector<DesktopBindings::ButtonBinding> buttons);
  ~GamepadInput();
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  // Starts SDL's game-controller layer; false (logged) when it cannot.
  static bool Start();

  // Opens new pads, closes gone ones and writes what the open ones hold into the rig.
  void Poll(TouchInputRig& rig);
  int connected() const { return static_cast<int>(pads_.size()); }

private:
  struct Pad {
    _SDL_GameController* controller;
    int instance;
  };
  void OpenNew();
  void CloseGone(TouchInputRig& rig);

  std::vector<DesktopBindings::ButtonBinding> buttons_;
  std::vector<Pad> pads_;
};

} // namespace engine
