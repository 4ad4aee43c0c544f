#pragma once
// TouchInputRig: the named buttons and axes the game's input mapping reads (names in
// InputNames.h). Sources (on-screen controls, keyboard and mouse, scripts, the bot) write their
// part at any time; at the start of each frame the input system latches one RigFrame, so every
// query gives the same answer for the whole frame. A press and release between two frames still
// counts as one frame held.

#include "platform/input/InputNames.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Who wrote a value; a button is held while any source holds it, axes add up.
enum class InputSource : uint8_t { Touch, Keyboard, Mouse, Script, Bot, Gamepad };
constexpr size_t kInputSourceCount = 6;

constexpr size_t kRigButtonCount = input::kButtonNames.size();
constexpr size_t kRigAxisCount = input::kAxisNames.size();

// The rig's input for one frame: the buttons held and the raw axis values. This is what a
// recording stores.
struct RigFrame {
  uint64_t buttons = 0; // bit i: kButtonNames[i] held
  std::array<float, kRigAxisCount> axes{};
  bool operator==(const RigFrame&) const = default;
};

class TouchInputRig {
public:
  TouchInputRig();

  // Queries by name, stable for the whole frame. An unknown name reads false / 0 (logged once).
  bool GetButton(std::string_view name) const;     // held
  bool GetButtonDown(std::string_view name) const; // pressed this frame
  bool GetButtonUp(std::string_view name) const;   // released this frame
  float GetAxis(std::string_view name) const;      // smoothed
  float GetAxisRaw(std::string_view name) const;   // as written

  // Writers. Button and level axis values persist until changed; deltas (mouse and drag
  // movement) add up until the next latch and then start again from zero.
  void SetButton(std::string_view name, InputSource source, bool held);
  void SetAxis(std::string_view name, InputSource source, float value);
  void AddAxisDelta(std::string_view name, float delta);
  void SetButton(int index, InputSource source, bool held);
  void SetAxis(int index, InputSource source, float value);
  void AddAxisDelta(int index, float delta);
  // Drops everything one source holds (a control switched off, focus lost).
  void ReleaseSource(InputSource source);

  // Index of a name, or -1.
  static int ButtonIndex(std::string_view name);
  static int AxisIndex(std::string_view name);

  // The input written since the last latch, as one frame.
  RigFrame Capture() const;
  // Makes `frame` the current one: edges against the previous frame, axes smoothed over `dt`
  // real seconds. Deltas start again from zero.
  void Latch(const RigFrame& frame, float dt);
  const RigFrame& current() const { return current_; }

  // Smoothed axes move toward the raw value at this many units per second (and snap through 0).
  float axisSmoothing = 10;

  // The pointer facade: locked means captured by the game (mouse look), unlocked means free
  // and visible for menus.
  void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
  bool cursorLocked() const { return cursorLocked_; }

private:
  struct Button {
    uint8_t sources = 0; // bit per InputSource
    bool tapped = false; // pressed since the last latch
    bool down = false, up = false;
  };
  struct Axis {
    std::array<float, kInputSourceCount> level{};
    float delta = 0;
    float smoothed = 0;
  };
  int KnownButton(std::string_view name) const;
  int KnownAxis(std::string_view name) const;

  std::array<Button, kRigButtonCount> buttons_{};
  std::array<Axis, kRigAxisCount> axes_{};
  RigFrame current_;
  bool cursorLocked_ = false;
  mutable std::vector<std::string> warned_;
};

} // namespace engine
