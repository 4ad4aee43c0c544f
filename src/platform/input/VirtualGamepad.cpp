/*
 * Attaches a virtual joystick to SDL with the full set of controller axes and buttons, then sets
 * their state by name. joystick_ is non-null only when both attaching and opening worked, and the
 * other methods test it, so they do nothing after a failure or after Unplug.
 */
#include "platform/input/VirtualGamepad.h"

#include "platform/core/Log.h"
#include "platform/input/GamepadInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

VirtualGamepad::VirtualGamepad() {
  if (!GamepadInput::Start()) return;
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Virtual gamepad";
  index_ = SDL_JoystickAttachVirtualEx(&desc);
  if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  if (!joystick_) log::Warn("input: no virtual gamepad: {}", SDL_GetError());
}

VirtualGamepad::~VirtualGamepad() { Unplug(); }

void VirtualGamepad::Press(std::string_view button, bool down) {
  // The copy into a string supplies the terminating zero that SDL needs and a string_view does not
  // promise.
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(button).c_str());
  if (joystick_ && b != SDL_CONTROLLER_BUTTON_INVALID) SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
}

void VirtualGamepad::Tilt(std::string_view axis, float value) {
  const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(std::string(axis).c_str());
  if (!joystick_ || a == SDL_CONTROLLER_AXIS_INVALID) return;
  // A trigger's raw axis spans the whole range for its 0..1.
  const bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // A trigger at 0 becomes -1 and is sent as -32767, 0.5 becomes 0, and 1 is sent as 32767.
  const float raw = trigger ? std::clamp(value, 0.f, 1.f) * 2 - 1 : std::clamp(value, -1.f, 1.f);
  SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(std::lround(raw * 32767)));
}

// Closes the handle before detaching its device. Clearing joystick_ makes a second call, such as
// the destructor's, harmless.
void VirtualGamepad::Unplug() {
  if (!joystick_) return;
  SDL_JoystickClose(joystick_);
  SDL_JoystickDetachVirtual(index_);
  joystick_ = nullptr;
}

} // namespace engine
