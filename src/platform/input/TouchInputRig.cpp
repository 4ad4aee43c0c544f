/*
 * Sources write into per-button source bits and per-axis levels at any time; Capture folds those
 * into one RigFrame, and Latch makes a frame current, which the queries then answer from until the
 * next Latch. Capture changes nothing itself, so the taps and deltas it counted are cleared only
 * by the Latch that follows. Latch takes whatever frame it is given, so a recorded one can stand
 * in for a captured one. Writers called by name resolve the name first and leave range checks to
 * the index overloads.
 */
#include "platform/input/TouchInputRig.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The sticks stay within -1..1 whatever adds up; mouse and triggers do not.
bool IsStick(size_t axis) { return axis < 4; }

template <size_t N> int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

float MoveTowards(float from, float to, float step) {
  // A reversal snaps through zero at once, as a released stick does.
  if ((from > 0 && to < 0) || (from < 0 && to > 0)) from = 0;
  // Lands on the target once it is within one step, so it never overshoots: 0.9 to 1 with step
  // 0.16 gives 1, while 0.5 to -1 restarts at 0 and gives -0.16.
  return std::abs(to - from) <= step ? to : from + std::copysign(step, to - from);
}

} // namespace

TouchInputRig::TouchInputRig() = default;

int TouchInputRig::ButtonIndex(std::string_view name) { return IndexOf(input::kButtonNames, name); }
int TouchInputRig::AxisIndex(std::string_view name) { return IndexOf(input::kAxisNames, name); }

// Buttons and axes share warned_, so a name unknown as both is logged only for the kind asked
// first. The -1 is passed on, and the index writers ignore it.
int TouchInputRig::KnownButton(std::string_view name) const {
  const int i = ButtonIndex(name);
  if (i < 0 && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.emplace_back(name);
    log::Warn("input: the touch rig has no button \"{}\"", name);
  }
  return i;
}

int TouchInputRig::KnownAxis(std::string_view name) const {
  const int i = AxisIndex(name);
  if (i < 0 && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.emplace_back(name);
    log::Warn("input: the touch rig has no axis \"{}\"", name);
  }
  return i;
}

bool TouchInputRig::GetButton(std::string_view name) const {
  const int i = KnownButton(name);
  return i >= 0 && (current_.buttons >> i & 1u);
}

bool TouchInputRig::GetButtonDown(std::string_view name) const {
  const int i = KnownButton(name);
  return i >= 0 && buttons_[static_cast<size_t>(i)].down;
}

bool TouchInputRig::GetButtonDown(int index) const {
  return index >= 0 && index < static_cast<int>(kRigButtonCount) && buttons_[static_cast<size_t>(index)].down;
}

bool TouchInputRig::GetButtonUp(std::string_view name) const {
  const int i = KnownButton(name);
  return i >= 0 && buttons_[static_cast<size_t>(i)].up;
}

float TouchInputRig::GetAxis(std::string_view name) const {
  const int i = KnownAxis(name);
  return i >= 0 ? axes_[static_cast<size_t>(i)].smoothed : 0.f;
}

float TouchInputRig::GetAxisRaw(std::string_view name) const {
  const int i = KnownAxis(name);
  // Reads the latched frame, not the levels, so a value written during this frame shows up only
  // after the next latch.
  return i >= 0 ? current_.axes[static_cast<size_t>(i)] : 0.f;
}

void TouchInputRig::SetButton(std::string_view name, InputSource source, bool held) {
  SetButton(KnownButton(name), source, held);
}
void TouchInputRig::SetAxis(std::string_view name, InputSource source, float value) {
  SetAxis(KnownAxis(name), source, value);
}
void TouchInputRig::AddAxisDelta(std::string_view name, float delta) { AddAxisDelta(KnownAxis(name), delta); }

void TouchInputRig::SetButton(int index, InputSource source, bool held) {
  if (index < 0 || index >= static_cast<int>(kRigButtonCount)) return;
  Button& b = buttons_[static_cast<size_t>(index)];
  // One bit per source, so Mouse (2) owns bit value 4 and releasing it leaves a Touch hold in
  // place. Release does not clear tapped, which is how a short press still reaches Capture.
  const auto bit = static_cast<uint8_t>(1u << static_cast<unsigned>(source));
  if (held)
    b.sources |= bit, b.tapped = true;
  else
    b.sources &= static_cast<uint8_t>(~bit);
}

void TouchInputRig::SetAxis(int index, InputSource source, float value) {
  // A NaN must not get in: once in smoothed it would never leave, because each later value is
  // computed from the last.
  if (index < 0 || index >= static_cast<int>(kRigAxisCount) || !std::isfinite(value)) return;
  axes_[static_cast<size_t>(index)].level[static_cast<size_t>(source)] = value;
}

void TouchInputRig::AddAxisDelta(int index, float delta) {
  if (index < 0 || index >= static_cast<int>(kRigAxisCount) || !std::isfinite(delta)) return;
  axes_[static_cast<size_t>(index)].delta += delta;
}

// A tap not yet latched survives this, and so do the deltas, which do not record their source.
void TouchInputRig::ReleaseSource(InputSource source) {
  for (size_t i = 0; i < kRigButtonCount; ++i) SetButton(static_cast<int>(i), source, false);
  for (Axis& a : axes_) a.level[static_cast<size_t>(source)] = 0;
}

RigFrame TouchInputRig::Capture() const {
  RigFrame f;
  for (size_t i = 0; i < kRigButtonCount; ++i)
    if (buttons_[i].sources != 0 || buttons_[i].tapped) f.buttons |= uint64_t{1} << i;
  for (size_t i = 0; i < kRigAxisCount; ++i) {
    float level = 0;
    for (float v : axes_[i].level) level += v;
    // Two sources pushing a stick by 0.8 and 0.7 sum to 1.5 and read as 1.
    if (IsStick(i)) level = std::clamp(level, -1.f, 1.f);
    f.axes[i] = level + axes_[i].delta;
  }
  return f;
}

// Edges compare the new frame with current_, so current_ must be replaced last.
void TouchInputRig::Latch(const RigFrame& frame, float dt) {
  for (size_t i = 0; i < kRigButtonCount; ++i) {
    const bool was = current_.buttons >> i & 1u, now = frame.buttons >> i & 1u;
    buttons_[i].down = now && !was;
    buttons_[i].up = was && !now;
    buttons_[i].tapped = false;
  }
  for (size_t i = 0; i < kRigAxisCount; ++i) {
    Axis& a = axes_[i];
    // At the default 10 per second and a dt of 0.02 the step is 0.2, so 0 to 1 takes about five
    // frames. A negative dt counts as zero.
    a.smoothed = MoveTowards(a.smoothed, frame.axes[i], axisSmoothing * std::max(dt, 0.f));
    a.delta = 0;
  }
  current_ = frame;
}

} // namespace engine
