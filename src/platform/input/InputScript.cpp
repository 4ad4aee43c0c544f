/*
 * Builds a list of frame-stamped steps and plays them into the rig. Hold, Axis and Delta turn
 * names into rig indexes once, while the script is built, so Apply only compares frame numbers and
 * writes; it keeps no position of its own.
 */
#include "platform/input/InputScript.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
int Checked(int index, std::string_view name) {
  if (index < 0) log::Warn("input script: the touch rig has no \"{}\"", name);
  return index;
}
} // namespace

InputScript& InputScript::Hold(std::string_view button, uint64_t from, uint64_t to) {
  const int i = Checked(TouchInputRig::ButtonIndex(button), button);
  steps_.push_back({from, Kind::Press, i, 1});
  // Released at least one frame after the press: Hold with from 5 and to 5 presses on 5 and
  // releases on 6.
  steps_.push_back({std::max(to, from + 1), Kind::Release, i, 0});
  return *this;
}

InputScript& InputScript::Axis(std::string_view axis, float value, uint64_t frame) {
  steps_.push_back({frame, Kind::Axis, Checked(TouchInputRig::AxisIndex(axis), axis), value});
  return *this;
}

InputScript& InputScript::Delta(std::string_view axis, float delta, uint64_t frame) {
  steps_.push_back({frame, Kind::Delta, Checked(TouchInputRig::AxisIndex(axis), axis), delta});
  return *this;
}

void InputScript::Apply(uint64_t frame, TouchInputRig& rig) const {
  // Steps due on one frame run in the order they were added, so the later write to a button wins.
  for (const Step& s : steps_) {
    if (s.frame != frame) continue;
    switch (s.kind) {
    case Kind::Press:
      rig.SetButton(s.index, InputSource::Script, true);
      break;
    case Kind::Release:
      rig.SetButton(s.index, InputSource::Script, false);
      break;
    case Kind::Axis:
      rig.SetAxis(s.index, InputSource::Script, s.value);
      break;
    case Kind::Delta:
      rig.AddAxisDelta(s.index, s.value);
      break;
    }
  }
}

uint64_t InputScript::lastFrame() const {
  uint64_t last = 0;
  for (const Step& s : steps_) last = std::max(last, s.frame);
  return last;
}

} // namespace engine
