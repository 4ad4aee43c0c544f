/*
 * Merges several flushes into one batch by replaying them oldest to newest, with a map from each
 * key to its slot in the output so that a repeated key updates its earlier change.
 */
#include "platform/store/StoreValues.h"

namespace engine::prefs {

void Compact(std::span<const ChangeBatch* const> batches, ChangeBatch& out) {
  // `out` must not be one of `batches`, since this would empty it before it is read.
  out.Clear();
  // Views point into the source batches, which stay untouched until we return.
  std::unordered_map<std::string_view, size_t, KeyHash> slotOf;
  for (const ChangeBatch* batch : batches) {
    if (batch->clearAll) {
      out.RemoveAll();
      // The changes these slots index have just been dropped, so a kept entry would point at
      // nothing or at another key.
      slotOf.clear();
    }
    for (const Change& change : batch->changes) {
      const std::string_view key = batch->Key(change);
      auto [it, added] = slotOf.try_emplace(key, out.changes.size());
      if (added) {
        switch (change.op) {
        case Change::Op::Remove:
          out.Remove(key);
          break;
        case Change::Op::Set:
          switch (change.kind) {
          case Kind::Int:
            out.SetInt(key, change.intValue);
            break;
          case Kind::Float:
            out.SetFloat(key, change.floatValue);
            break;
          case Kind::Text:
            out.SetText(key, batch->Text(change));
            break;
          }
          break;
        }
        continue;
      }
      // Overwrite in place: the key's text stays where it is, only the value moves on.
      Change& slot = out.changes[it->second];
      slot.op = change.op;
      slot.kind = change.kind;
      slot.intValue = change.intValue;
      slot.floatValue = change.floatValue;
      // Text the slot held before stays in `chars` unreferenced: setting a to "x" and then "yz"
      // leaves "axyz", with the text at offset 2, length 2.
      slot.textOffset = slot.textLength = 0;
      if (change.op == Change::Op::Set && change.kind == Kind::Text) {
        const std::string_view text = batch->Text(change);
        slot.textOffset = static_cast<uint32_t>(out.chars.size());
        slot.textLength = static_cast<uint32_t>(text.size());
        out.chars.append(text);
      }
    }
  }
  out.ticket = batches.empty() ? 0 : batches.back()->ticket;
}

} // namespace engine::prefs
