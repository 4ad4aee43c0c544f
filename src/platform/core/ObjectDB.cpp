/*
 * Hands out slot and generation pairs from two function-local static lists. Release moves a slot's
 * generation on and queues the slot; Acquire takes the latest freed slot before growing the list.
 */
#include "platform/core/ObjectDB.h"

#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace engine {
namespace {
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> slots;
  return slots;
}
} // namespace

std::vector<uint32_t>& ObjectDB::Generations() {
  static std::vector<uint32_t> generations;
  return generations;
}

ObjectId ObjectDB::Acquire() {
  auto& gens = Generations();
  auto& freeSlots = FreeSlots();
  if (!freeSlots.empty()) {
    uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    // Release already moved the generation on: slot 0 first goes out as {0, 1}, then as {0, 2}.
    return {slot, gens[slot]};
  }
  gens.push_back(1);
  return {static_cast<uint32_t>(gens.size() - 1), 1};
}

void ObjectDB::Release(ObjectId id) {
  // A second release of the same id stops here, so a slot is never queued twice.
  if (!IsAlive(id)) return;
  auto& gen = Generations()[id.slot];
  gen = gen + 1 == 0 ? 1 : gen + 1; // wrap past 0, which never names a live object
  FreeSlots().push_back(id.slot);
}

void detail::EmptyRefUsed(const std::type_info& type) {
  log::Fatal("engine: an empty Ref<{}> was used: its target was destroyed or never set; test the handle, or "
             "use Get(), where the target may be gone",
             log::TypeName(type));
}

} // namespace engine
