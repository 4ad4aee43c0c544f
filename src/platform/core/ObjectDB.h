#pragma once
// Generation-checked slots behind every weak handle: a destroyed object bumps its slot's
// generation, so every handle to it reads empty from then on, and the slot is reused safely.

#include <cstdint>
#include <vector>

namespace engine {

struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0; // 0 never names a live object
  bool operator==(const ObjectId&) const = default;
};

class ObjectDB {
public:
  // Takes a slot for a new object.
  static ObjectId Acquire();
  // Frees the slot: every handle holding `id` reads empty from now on.
  static void Release(ObjectId id);
  // Whether `id` still names the object it was made for.
  static bool IsAlive(ObjectId id) {
    return id.generation != 0 && id.slot < Generations().size() && Generations()[id.slot] == id.generation;
  }

private:
  static std::vector<uint32_t>& Generations();
};

} // namespace engine
