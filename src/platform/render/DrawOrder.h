#pragma once
// DrawOrder: the opaque pass's order as one 64-bit key a draw (internal to render). Skinned draws
// come after the others (the renderer changes programs once a view), then draws are grouped by
// material (each set once), then nearest first within one. Materials are numbered as a frame
// meets them, so one integer compare sorts and the order does not hang on where they live.

#include "platform/render/Material.h"

#include <cstdint>
#include <vector>

namespace engine {

struct DrawOrder {
  uint64_t key;
  float distance;
  uint32_t source; // what to draw, in the render system's terms
  bool operator<(const DrawOrder& other) const { return key < other.key; }
};

// The key of a draw: skinned or not, its material's number (below 2^31) and its distance (>= 0).
uint64_t DrawKey(bool skinned, uint32_t materialNumber, float distance);

// Numbers the materials of a frame 0, 1, 2, ... in the order first met. The table is kept from
// frame to frame (a new frame only moves a stamp on), so a steady frame allocates nothing.
class MaterialNumbers {
public:
  MaterialNumbers();
  void NewFrame();
  uint32_t Of(const Material* material);

private:
  struct Slot {
    const Material* material = nullptr;
    uint32_t frame = 0, number = 0;
  };
  Slot& SlotOf(const Material* material);
  void Grow();

  std::vector<Slot> slots_;
  uint32_t frame_ = 1, count_ = 0;
};

} // namespace engine
