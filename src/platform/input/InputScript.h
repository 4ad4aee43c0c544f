#pragma once
// InputScript: input laid out by frame for headless runs and tests. Each step writes the rig
// as the Script source at the start of its frame (frame 0 is the first frame after the script
// was given to the input system).

#include "platform/input/TouchInputRig.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputScript {
public:
  // Holds a button from frame `from` up to, not including, frame `to`.
  InputScript& Hold(std::string_view button, uint64_t from, uint64_t to);
  // One frame held: pressed at `frame`, released the next.
  InputScript& Tap(std::string_view button, uint64_t frame) { return Hold(button, frame, frame + 1); }
  // Sets an axis from `frame` on (0 releases it).
  InputScript& Axis(std::string_view axis, float value, uint64_t frame);
  // A delta (mouse movement) added on one frame.
  InputScript& Delta(std::string_view axis, float delta, uint64_t frame);

  // Writes the steps due at `frame` into the rig.
  void Apply(uint64_t frame, TouchInputRig& rig) const;
  bool empty() const { return steps_.empty(); }
  uint64_t lastFrame() const;

private:
  enum class Kind { Press, Release, Axis, Delta };
  struct Step {
    uint64_t frame;
    Kind kind;
    int index;
    float value;
  };
  std::vector<Step> steps_;
};

} // namespace engine
