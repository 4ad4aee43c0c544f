#pragma once
// VirtualGamepad: a game controller that exists only in software, which SDL lists like a plugged-in
// pad: headless runs and tests drive the gamepad path with it exactly as a real pad would. Buttons
// and axes go by SDL's layout names ("a", "start", "leftshoulder"; "leftx", "righty",
// "righttrigger"); axes take -1..1 (triggers 0..1).

#include <string_view>

struct _SDL_Joystick;

namespace engine {

class VirtualGamepad {
public:
  // Plugs it in (starting SDL's game-controller layer if needed).
  VirtualGamepad();
  ~VirtualGamepad(); // pulls it out
  VirtualGamepad(const VirtualGamepad&) = delete;
  VirtualGamepad& operator=(const VirtualGamepad&) = delete;

  bool plugged() const { return joystick_ != nullptr; }
  // Unknown names do nothing.
  void Press(std::string_view button, bool down = true);
  void Tilt(std::string_view axis, float value);
  void Unplug();

private:
  int index_ = -1;
  _SDL_Joystick* joystick_ = nullptr;
};

} // namespace engine
