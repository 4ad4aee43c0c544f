#pragma once
// InputSystem: the engine system that owns the touch rig. At the start of every frame it takes
// in the window's events (desktop: keyboard, mouse, touch, quit), the on-screen controls and the
// script, then latches one rig frame, which a recording saves and a replay replaces. Add it after
// the render system:
//
//   auto& input = engine.AddSystem<engine::InputSystem>(engine, engine::InputOptions{...});

#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/input/DesktopBindings.h"
#include "platform/input/GamepadInput.h"
#include "platform/input/InputScript.h"
#include "platform/input/RigRecording.h"
#include "platform/input/TouchInputRig.h"

#include <glm/glm.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class Engine;
class OnScreenControl;

struct InputOptions {
  bool desktop = false;                // take the SDL window's events (needs an open window)
  bool gamepads = false;               // take game controllers (on with desktop)
  std::filesystem::path bindingsFile;  // desktop and gamepad bindings; missing means the defaults
  std::filesystem::path hudLayoutFile; // where the on-screen controls' own layout is kept; empty: nowhere
};

class InputSystem : public System {
public:
  InputSystem(Engine& engine, InputOptions options = {});
  ~InputSystem() override;

  // The input system of this engine, or nullptr.
  static InputSystem* Of(const Engine& engine);

  TouchInputRig& rig() { return rig_; }
  const TouchInputRig& rig() const { return rig_; }
  const DesktopBindings& bindings() const { return bindings_; }
  const std::filesystem::path& hudLayoutFile() const { return options_.hudLayoutFile; }
  // Connected gamepads (0 with gamepads off).
  int gamepads() const { return gamepads_ ? gamepads_->connected() : 0; }

  // Scripted input, counted from the next frame.
  void SetScript(InputScript script);
  // Saves every latched frame from the next one on; false with `error` when the file cannot be made.
  bool StartRecording(const std::filesystem::path& path, const std::string& build, const RigTags& tags,
                      std::string& error);
  void StopRecording();
  // Plays a checked recording from the next frame on, in place of every live source.
  void StartReplay(std::unique_ptr<RigReplay> replay);
  const RigReplay* replay() const { return replay_.get(); }
  // Whether the game ends once the replay has played its last frame (the default).
  bool quitWhenReplayEnds = true;

  // Pointer input in screen pixels (origin bottom left): touches and the uncaptured mouse. A
  // press on a UI widget goes to the UI system (as one of its pointer slots), any other to the
  // on-screen control under it; the pointer's later moves follow the press.
  void PointerDown(int pointerId, const glm::vec2& pixel);
  void PointerMove(int pointerId, const glm::vec2& pixel);
  void PointerUp(int pointerId, const glm::vec2& pixel);

  // On-screen controls register while active.
  void Register(OnScreenControl& control);
  // Whether an on-screen button other than `except` holds the rig button `name`.
  bool ButtonHeldByAnother(std::string_view name, const OnScreenControl& except) const;
  void Unregister(OnScreenControl& control);

  void Input(Engine& engine) override;
  void Shutdown(Engine& engine) override;

private:
  void PumpEvents(Engine& engine);
  void KeyChanged(InputCode code, bool down);
  void ApplyCursorLock();
  OnScreenControl* Holder(int pointerId) const;
  int UiSlot(int pointerId) const;
  glm::vec2 ToUi(const glm::vec2& pixel) const;

  Engine& engine_;
  InputOptions options_;
  DesktopBindings bindings_;
  TouchInputRig rig_;
  InputScript script_;
  uint64_t scriptFrame_ = 0;
  std::unique_ptr<RigRecorder> recorder_;
  std::unique_ptr<RigReplay> replay_;
  std::unique_ptr<GamepadInput> gamepads_;
  std::vector<Ref<OnScreenControl>> controls_;
  static constexpr int kFreeSlot = INT32_MIN;
  std::array<int, 10> uiSlots_; // pointer ids pressed on the UI, by its pointer slot
  std::bitset<kInputCodeCount> codesDown_;
  bool desktop_ = false;
  bool cursorApplied_ = false;
};

} // namespace engine
