/*
 * Feeds the state of the open game controllers into the rig under the Gamepad source. Start has to
 * bring up SDL's controller layer first; after that each Poll refreshes SDL's state, drops pads
 * that have gone, opens new ones and writes the axes and buttons. Several pads act as one player:
 * their axes are added up, and a button is held if one of them holds it.
 */
#include "platform/input/GamepadInput.h"

#include "platform/core/Log.h"
#include "platform/input/TouchInputRig.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// Stick and trigger axes of the layout onto the rig's axes; SDL's y points down, the rig's up.
struct AxisMap {
  SDL_GameControllerAxis axis;
  std::string_view rigAxis;
  float sign;
};
constexpr AxisMap kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, input::kMoveX, 1},
    {SDL_CONTROLLER_AXIS_LEFTY, input::kMoveY, -1},
    {SDL_CONTROLLER_AXIS_RIGHTX, input::kLookX, 1},
    {SDL_CONTROLLER_AXIS_RIGHTY, input::kLookY, -1},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, input::kLeftTrigger, 1},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, input::kRightTrigger, 1},
};

// The raw range is lopsided, -32768 to 32767, so full negative would come to just under -1 without
// the limit.
float Normalised(Sint16 value) { return std::max(-1.f, static_cast<float>(value) / 32767.f); }

} // namespace

GamepadInput::GamepadInput(std::vector<DesktopBindings::ButtonBinding> buttons) : buttons_(std::move(buttons)) {}

GamepadInput::~GamepadInput() {
  for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
}

bool GamepadInput::Start() {
  // Already running counts as success, so a repeated call does no harm.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) return true;
  log::Warn("input: gamepads are off: {}", SDL_GetError());
  return false;
}

void GamepadInput::OpenNew() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Pads are recognised by instance id, because the device index `i` can shift when another pad
    // comes or goes.
    const int instance = SDL_JoystickGetDeviceInstanceID(i);
    if (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; })) continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
      pads_.push_back({c, instance});
      const char* name = SDL_GameControllerName(c);
      log::Info("input: gamepad connected: {}", name ? name : "unnamed");
    }
  }
}

void GamepadInput::CloseGone(TouchInputRig& rig) {
  const size_t before = pads_.size();
  // The test also closes the pad it is about to remove, so no controller leaves the list still
  // open.
  std::erase_if(pads_, [](const Pad& p) {
    if (SDL_GameControllerGetAttached(p.controller)) return false;
    SDL_GameControllerClose(p.controller);
    log::Info("input: gamepad disconnected");
    return true;
  });
  // A pad pulled out mid-press lets go of everything it held.
  if (pads_.size() != before) rig.ReleaseSource(InputSource::Gamepad);
}

void GamepadInput::Poll(TouchInputRig& rig) {
  SDL_GameControllerUpdate();
  // Gone pads are dealt with before the early return below, so pulling out the last one still
  // releases what it held.
  CloseGone(rig);
  OpenNew();
  if (pads_.empty()) return;
  for (const AxisMap& a : kAxes) {
    float value = 0;
    // Pads pushing opposite ways cancel out: 1 and -0.4 give 0.6.
    for (const Pad& p : pads_) value += a.sign * Normalised(SDL_GameControllerGetAxis(p.controller, a.axis));
    rig.SetAxis(a.rigAxis, InputSource::Gamepad, value);
  }
  for (const DesktopBindings::ButtonBinding& b : buttons_) {
    bool held = false;
    for (const Pad& p : pads_)
      for (InputCode code : b.codes)
        held = held ||
               (code >= 0 && SDL_GameControllerGetButton(p.controller, static_cast<SDL_GameControllerButton>(code)));
    // Written when not held too, since that is how a release reaches the rig.
    rig.SetButton(b.button, InputSource::Gamepad, held);
  }
}

} // namespace engine
