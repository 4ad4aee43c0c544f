#include "platform/input/DesktopBindings.h"

#include "platform/core/Log.h"
#include "platform/data/Document.h"
#include "platform/input/TouchInputRig.h"

#include <SDL.h>
#include <fmt/format.h>

namespace engine {

namespace {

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

// Key names into codes; false (each unknown name reported as "field[i]") when any is not a key.
bool ReadCodes(Record group, std::string_view field, std::vector<InputCode>& out) {
  std::vector<std::string> names;
  if (!group.Optional(field, names)) return !group.Has(field);
  std::vector<InputCode> codes;
  bool ok = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const InputCode c = DesktopBindings::CodeFromName(names[i]);
    if (c < 0) {
      group.Problem(fmt::format("{}[{}]", field, i), fmt::format("\"{}\" is not a key name", names[i]));
      ok = false;
    }
    codes.push_back(c);
  }
  if (ok) out = std::move(codes);
  return ok;
}

void ReadButtons(Record buttons, DesktopBindings& b) {
  for (const std::string& name : buttons.Fields()) {
    const int index = TouchInputRig::ButtonIndex(name);
    std::vector<InputCode> codes;
    if (index < 0)
      buttons.Problem(name, "no such button");
    else if (ReadCodes(buttons, name, codes)) {
      std::erase_if(b.buttons, [&](const auto& e) { return e.button == index; });
      b.buttons.push_back({index, std::move(codes)});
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
    if (sides && ReadCodes(sides, "positive", binding.positive) && ReadCodes(sides, "negative", binding.negative)) {
      std::erase_if(b.axes, [&](const auto& e) { return e.axis == index; });
      b.axes.push_back(std::move(binding));
    }
  }
}

} // namespace

InputCode DesktopBindings::CodeFromName(std::string_view name) {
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
  button(input::kThrowGrenade, {"G"});
  button(input::kBackKey, {"Escape"});
  button(input::kSelectNextWeapon, {"Q"});
  button(input::kUse, {"E"});
  button(input::kFireMode, {"F"});
  button(input::kProne, {"X"});
  button(input::kToggleCamera, {"V"});
  button(input::kFrameTimeOverlay, {"F3"});
  b.axes.push_back({TouchInputRig::AxisIndex(input::kMoveX), Codes({"D", "Right"}), Codes({"A", "Left"})});
  b.axes.push_back({TouchInputRig::AxisIndex(input::kMoveY), Codes({"W", "Up"}), Codes({"S", "Down"})});
  return b;
}

DesktopBindings DesktopBindings::Load(const std::filesystem::path& file, std::vector<std::string>* problemList) {
  DesktopBindings b = Defaults();
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return b; // no file: the defaults
  data::Document doc = data::Document::Open(file);
  Record root = doc.Root();
  if (Record buttons = root.OptionalObject("buttons")) ReadButtons(buttons, b);
  if (Record axes = root.OptionalObject("axes")) ReadAxes(axes, b);
  root.Optional("mouseSensitivity", b.mouseSensitivity, data::Range{0.001, 100});
  for (std::string& problem : doc.Finish()) {
    log::Warn("input: {}; the default is kept", problem);
    if (problemList) problemList->push_back(std::move(problem));
  }
  return b;
}

} // namespace engine
