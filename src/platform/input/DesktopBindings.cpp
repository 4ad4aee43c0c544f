#include "platform/input/DesktopBindings.h"

#include "platform/core/Log.h"
#include "platform/input/TouchInputRig.h"

#include <SDL.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {

namespace {

using nlohmann::json;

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

class Problems {
public:
  Problems(const std::filesystem::path& file, std::vector<std::string>* out) : file_(file.string()), out_(out) {}
  void Add(std::string_view entry, std::string_view what, std::string_view fallback = "the default is kept") {
    std::string line = fmt::format("{}: {}: {}; {}", file_, entry, what, fallback);
    log::Warn("input: {}", line);
    if (out_) out_->push_back(std::move(line));
  }
  const std::string& file() const { return file_; }

private:
  std::string file_;
  std::vector<std::string>* out_;
};

// A list of key names; false (reported) when it is not a list of known names.
bool ReadCodes(const json& list, std::string_view entry, Problems& problems, std::vector<InputCode>& out) {
  if (!list.is_array()) {
    problems.Add(entry, "expected a list of key names");
    return false;
  }
  out.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const InputCode c = list[i].is_string() ? DesktopBindings::CodeFromName(list[i].get<std::string>()) : -1;
    if (c < 0) {
      problems.Add(fmt::format("{}[{}]", entry, i), fmt::format("{} is not a key name", list[i].dump()));
      return false;
    }
    out.push_back(c);
  }
  return true;
}

void ReadButtons(const json& buttons, DesktopBindings& b, Problems& problems) {
  if (!buttons.is_object()) return problems.Add("buttons", "expected an object of button names");
  for (const auto& [name, list] : buttons.items()) {
    const std::string entry = "buttons." + name;
    const int index = TouchInputRig::ButtonIndex(name);
    std::vector<InputCode> codes;
    if (index < 0) problems.Add(entry, "no such button");
    else if (ReadCodes(list, entry, problems, codes)) {
      std::erase_if(b.buttons, [&](const auto& e) { return e.button == index; });
      b.buttons.push_back({index, std::move(codes)});
    }
  }
}

void ReadAxes(const json& axes, DesktopBindings& b, Problems& problems) {
  if (!axes.is_object()) return problems.Add("axes", "expected an object of axis names");
  for (const auto& [name, sides] : axes.items()) {
    const std::string entry = "axes." + name;
    const int index = TouchInputRig::AxisIndex(name);
    DesktopBindings::AxisBinding binding{index, {}, {}};
    if (index < 0) problems.Add(entry, "no such axis");
    else if (!sides.is_object()) problems.Add(entry, "expected { \"positive\": [...], \"negative\": [...] }");
    else if (ReadCodes(sides.value("positive", json::array()), entry + ".positive", problems, binding.positive) &&
             ReadCodes(sides.value("negative", json::array()), entry + ".negative", problems, binding.negative)) {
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
  std::ifstream in(file);
  if (!in) return b; // no file: the defaults
  Problems problems(file, problemList);
  const json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    problems.Add("(whole file)", "not a JSON object", "the default bindings are used");
    return b;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key == "buttons") ReadButtons(value, b, problems);
    else if (key == "axes") ReadAxes(value, b, problems);
    else if (key == "mouseSensitivity") {
      if (value.is_number() && value.get<double>() > 0) b.mouseSensitivity = value.get<float>();
      else problems.Add(key, "expected a number above 0");
    } else problems.Add(key, "unknown entry");
  }
  return b;
}

} // namespace engine
