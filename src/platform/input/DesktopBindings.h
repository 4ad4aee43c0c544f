#pragma once
// DesktopBindings: which keys and mouse buttons hold which rig buttons, which keys push the
// movement axes, and how far mouse movement turns the look axes. Keys are named as SDL names
// them ("W", "Left", "Space", "Left Shift", "Escape", "F3"); mouse buttons are "Mouse Left",
// "Mouse Right", "Mouse Middle".
//
// The data folder's input_bindings.json may replace entries:
//   { "buttons": { "Fire": ["Mouse Left", "Return"] },
//     "axes": { "Joystick Move X": { "positive": ["D"], "negative": ["A"] } },
//     "mouseSensitivity": 0.1,
//     "gamepad": { "buttons": { "Jump": ["a"], "Reload": ["x", "rightshoulder"] } } }
// Gamepad buttons are named as SDL's game-controller layout names them ("a", "b", "x", "y",
// "back", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown",
// "dpleft", "dpright"). A bad entry is reported with the file and the entry, and that entry keeps
// its default.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A key (SDL scancode) or, from kMouseCodeBase on, a mouse button.
using InputCode = int;
constexpr InputCode kMouseCodeBase = 512;
constexpr InputCode kInputCodeCount = kMouseCodeBase + 8;

struct DesktopBindings {
  struct ButtonBinding {
    int button; // index into input::kButtonNames
    std::vector<InputCode> codes;
  };
  struct AxisBinding {
    int axis; // index into input::kAxisNames
    std::vector<InputCode> positive, negative;
  };
  std::vector<ButtonBinding> buttons;
  std::vector<AxisBinding> axes;
  float mouseSensitivity = 0.1f;             // look axis units per pixel of mouse movement
  std::vector<ButtonBinding> gamepadButtons; // codes are gamepad button numbers (GamepadButtonFromName)

  // Gamepad: A jump, B crouch, X reload, Y next weapon, left shoulder the grenade button, right
  // shoulder fire mode, left stick click sprint, the d-pad up injection, down drink, left prone,
  // right use, Start and Back the back key (the sticks and triggers are fixed: GamepadInput.h).
  // WASD and arrows move, the mouse looks while captured, left button fires, right button zooms,
  // R reload, Space jump, C crouch, Shift sprint, G the grenade button, H the injection button,
  // T the drink button, Escape the back key, F3 the overlay (and Q next weapon, E use, F fire
  // mode, X prone, V camera).
  static DesktopBindings Defaults();
  // The defaults with the file's entries over them; every problem goes to `problems` (and the log).
  static DesktopBindings Load(const std::filesystem::path& file, std::vector<std::string>* problems = nullptr);

  // A key or mouse button by name, or -1.
  static InputCode CodeFromName(std::string_view name);
  // A gamepad button by its layout name, or -1.
  static int GamepadButtonFromName(std::string_view name);
};

} // namespace engine
