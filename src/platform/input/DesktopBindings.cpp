/*
 * Turns the names of keys, mouse buttons and gamepad buttons into number codes and builds the
 * binding tables from them. Load starts from the built-in defaults and lays the file's entries
 * over them one at a time, so an entry that fails to read leaves its default in place. The readers
 * note problems on the document as they go, and Load collects them at the end for the log and the
 * caller's list. An unknown name has the code -1.
 */
#include "platform/input/DesktopBindings.h"

#include "platform/core/Log.h"
#include "platform/data/Document.h"
#include "platform/input/TouchInputRig.h"

#include <SDL.h>
#include <fmt/format.h>

namespace engine {

namespace {

// Mouse codes start above SDL's scancodes so both fit in one number range: the left button, SDL's
// 1, becomes 512 + 1 = 513.
constexpr std::pair<std::string_view, InputCode> kMouseNames[] = {
    {"Mouse Left", kMouseCodeBase + SDL_BUTTON_LEFT},
    {"Mouse Middle", kMouseCodeBase + SDL_BUTTON_MIDDLE},
    {"Mouse Right", kMouseCodeBase + SDL_BUTTON_RIGHT},
};

std::vector<InputCode> Codes(std::initializer_list<std::string_view> names) {
  std::vector<InputCode> out;
  for (std::string_view n : names) out.push_back(DesktopBindings::CodeFromName(n));
  return out;
}

using data::Record;

// What a binding names: keyboard keys and mouse buttons, or gamepad buttons.
struct CodeNames {
  // Gives the code for a name, or a negative number when there is none.
  int (*lookUp)(std::string_view);
  const char* kind;
};
constexpr CodeNames kKeys{DesktopBindings::CodeFromName, "key"};
constexpr CodeNames kGamepadButtons{DesktopBindings::GamepadButtonFromName, "gamepad button"};

// Names into codes; false (each unknown name reported as "field[i]") when any is not one.
bool ReadCodes(Record group, std::string_view field, std::vector<InputCode>& out, CodeNames kind = kKeys) {
  std::vector<std::string> names;
  // An absent field counts as success and leaves `out` as it was; a field that is there but could
  // not be read is a failure.
  if (!group.Optional(field, names)) return !group.Has(field);
  // Gathered apart from `out`, so a list with one bad name changes nothing.
  std::vector<InputCode> codes;
  bool ok = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const InputCode c = kind.lookUp(names[i]);
    if (c < 0) {
      // The loop carries on after a bad name, so each one gets its own report: in "Fire": ["Mouse
      // Left", "Foo"] the second is reported as Fire[1].
      group.Problem(fmt::format("{}[{}]", field, i), fmt::format("\"{}\" is not a {} name", names[i], kind.kind));
      ok = false;
    }
    codes.push_back(c);
  }
  if (ok) out = std::move(codes);
  return ok;
}

void ReadButtons(Record buttons, std::vector<DesktopBindings::ButtonBinding>& into, CodeNames kind = kKeys) {
  for (const std::string& name : buttons.Fields()) {
    const int index = TouchInputRig::ButtonIndex(name);
    std::vector<InputCode> codes;
    if (index < 0)
      buttons.Problem(name, "no such button");
    else if (ReadCodes(buttons, name, codes, kind)) {
      // The file's list replaces the default instead of adding to it: "Fire": ["Return"] takes the
      // left mouse button off Fire. Erasing only after a good read is what keeps the default for a
      // bad entry.
      std::erase_if(into, [&](const auto& e) { return e.button == index; });
      into.push_back({index, std::move(codes)});
    }
  }
}

void ReadAxes(Record axes, DesktopBindings& b) {
  for (const std::string& name : axes.Fields()) {
    const int index = TouchInputRig::AxisIndex(name);
    if (index < 0) {
      axes.Problem(name, "no such axis");
      continue;
    }
    Record sides = axes.Object(name);
    DesktopBindings::AxisBinding binding{index, {}, {}};
    // Both sides must read well before the old axis goes. A side the file leaves out reads as an
    // empty list, so the new binding has no keys for it.
    if (sides && ReadCodes(sides, "positive", binding.positive) && ReadCodes(sides, "negative", binding.negative)) {
      std::erase_if(b.axes, [&](const auto& e) { return e.axis == index; });
      b.axes.push_back(std::move(binding));
    }
  }
}

} // namespace

int DesktopBindings::GamepadButtonFromName(std::string_view name) {
  // SDL wants a null-terminated string, which a string_view does not promise, hence the copy.
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : static_cast<int>(b);
}

InputCode DesktopBindings::CodeFromName(std::string_view name) {
  // The mouse names are this table's own, so they are tried before SDL's key names.
  for (const auto& [n, code] : kMouseNames)
    if (n == name) return code;
  const SDL_Scancode s = SDL_GetScancodeFromName(std::string(name).c_str());
  return s == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<InputCode>(s);
}

DesktopBindings DesktopBindings::Defaults() {
  DesktopBindings b;
  auto button = [&](std::string_view name, std::initializer_list<std::string_view> keys) {
    b.buttons.push_back({TouchInputRig::ButtonIndex(name), Codes(keys)});
  };
  button(input::kFire, {"Mouse Left"});
  button(input::kZoom, {"Mouse Right"});
  button(input::kReload, {"R"});
  button(input::kJump, {"Space"});
  button(input::kCrouch, {"C"});
  button(input::kSprint, {"Left Shift", "Right Shift"});
  button(input::kGrenadeButton, {"G"});
  button(input::kInjectionButton, {"H"});
  button(input::kDrinkButton, {"T"});
  button(input::kBackKey, {"Escape"});
  button(input::kSelectNextWeapon, {"Q"});
  button(input::kUse, {"E"});
  button(input::kFireMode, {"F"});
  button(input::kProne, {"X"});
  button(input::kToggleCamera, {"V"});
  button(input::kFrameTimeOverlay, {"F3"});
  // The first list pushes the axis up and the second pushes it down, so D and Right are positive
  // on X.
  b.axes.push_back({TouchInputRig::AxisIndex(input::kMoveX), Codes({"D", "Right"}), Codes({"A", "Left"})});
  b.axes.push_back({TouchInputRig::AxisIndex(input::kMoveY), Codes({"W", "Up"}), Codes({"S", "Down"})});
  auto pad = [&](std::string_view name, std::initializer_list<std::string_view> buttons) {
    std::vector<InputCode> codes;
    for (std::string_view n : buttons) codes.push_back(GamepadButtonFromName(n));
    b.gamepadButtons.push_back({TouchInputRig::ButtonIndex(name), std::move(codes)});
  };
  pad(input::kJump, {"a"});
  pad(input::kCrouch, {"b"});
  pad(input::kReload, {"x"});
  pad(input::kSelectNextWeapon, {"y"});
  pad(input::kGrenadeButton, {"leftshoulder"});
  pad(input::kFireMode, {"rightshoulder"});
  pad(input::kSprint, {"leftstick"});
  pad(input::kInjectionButton, {"dpup"});
  pad(input::kDrinkButton, {"dpdown"});
  pad(input::kProne, {"dpleft"});
  pad(input::kUse, {"dpright"});
  pad(input::kBackKey, {"start", "back"});
  return b;
}

DesktopBindings DesktopBindings::Load(const std::filesystem::path& file, std::vector<std::string>* problemList) {
  DesktopBindings b = Defaults();
  std::error_code ec;
  // The error_code form of exists does not throw, so a path that cannot be examined also ends in
  // the defaults.
  if (file.empty() || !std::filesystem::exists(file, ec)) return b; // no file: the defaults
  data::Document doc = data::Document::Open(file);
  Record root = doc.Root();
  // Each section is optional, and one that is missing leaves its defaults untouched.
  if (Record buttons = root.OptionalObject("buttons")) ReadButtons(buttons, b.buttons);
  if (Record axes = root.OptionalObject("axes")) ReadAxes(axes, b);
  root.Optional("mouseSensitivity", b.mouseSensitivity, data::Range{0.001, 100});
  // Gamepad names go through the same reader as keys, but with their own lookup and into their own
  // table, so "a" here is the pad's button and not the A key.
  if (Record pad = root.OptionalObject("gamepad"))
    if (Record buttons = pad.OptionalObject("buttons")) ReadButtons(buttons, b.gamepadButtons, kGamepadButtons);
  for (std::string& problem : doc.Finish()) {
    // Logged first, because the next line moves the text away.
    log::Warn("input: {}; the default is kept", problem);
    if (problemList) problemList->push_back(std::move(problem));
  }
  return b;
}

} // namespace engine
