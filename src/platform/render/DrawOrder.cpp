#include "platform/render/DrawOrder.h"

#include <cstring>

namespace engine {

namespace {
constexpr size_t kFirstSlots = 512; // a power of two, twice a busy frame's materials
}

uint64_t DrawKey(bool skinned, uint32_t materialNumber, float distance) {
  // A float at or above zero orders as its bits do.
  const float d = distance > 0 ? distance : 0.f;
  uint32_t bits; // std::bit_cast is past the web build's library
  std::memcpy(&bits, &d, sizeof bits);
  return (static_cast<uint64_t>(skinned) << 63) | (static_cast<uint64_t>(materialNumber & 0x7fffffffu) << 32) | bits;
}

MaterialNumbers::MaterialNumbers() : slots_(kFirstSlots) {}

void MaterialNumbers::NewFrame() {
  count_ = 0;
  if (++frame_ != 0) return;
  // The stamp wrapped (after 2^32 frames): no slot may look filled by an old frame.
  for (Slot& s : slots_) s.frame = 0;
  frame_ = 1;
}

uint32_t MaterialNumbers::Of(const Material* material) {
  Slot* slot = &SlotOf(material);
  if (slot->frame == frame_) return slot->number;
  if (2 * (count_ + 1) > slots_.size()) {
    Grow();
    slot = &SlotOf(material);
  }
  *slot = {material, frame_, count_};
  return count_++;
}

// Open addressing: the material's slot this frame, or the free one where it would go.
MaterialNumbers::Slot& MaterialNumbers::SlotOf(const Material* material) {
  const size_t mask = slots_.size() - 1;
  const uint64_t address = reinterpret_cast<uintptr_t>(material);
  size_t i = static_cast<size_t>(((address >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (slots_[i].frame == frame_ && slots_[i].material != material) i = (i + 1) & mask;
  return slots_[i];
}

void MaterialNumbers::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& s : old)
    if (s.frame == frame_) SlotOf(s.material) = s;
}

} // namespace engine
