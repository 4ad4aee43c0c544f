#pragma once
// Types shared by PreferenceStore and its SQLite side: the typed cache and the
// change batches the frame thread hands to the store thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::prefs {

// Stored in the `kind` column; the numbers are part of the file format.
enum class Kind : uint8_t { Int = 0, Float = 1, Text = 2 };

struct StoredValue {
  Kind kind = Kind::Int;
  int32_t intValue = 0;
  float floatValue = 0.f;
  std::string text; // kept (cleared) when the kind changes, so rewrites reuse its buffer
};

// Lets find() take a string_view, so a cached read never builds a std::string.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

using ValueMap = std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>>;

struct Change {
  enum class Op : uint8_t { Set, Remove };
  Op op = Op::Set;
  Kind kind = Kind::Int;
  uint32_t keyOffset = 0, keyLength = 0;   // into ChangeBatch::chars
  uint32_t textOffset = 0, textLength = 0; // into ChangeBatch::chars, Text only
  int32_t intValue = 0;
  float floatValue = 0.f;
};

// Everything one Flush() carries: committed as a whole or not at all. Keys and
// texts live back to back in one buffer, so a recycled batch takes new changes
// without allocating once it has grown to the game's usual flush size.
struct ChangeBatch {
  uint64_t ticket = 0;
  bool clearAll = false; // wipe the table before applying `changes`
  std::vector<Change> changes;
  std::string chars;

  bool empty() const { return !clearAll && changes.empty(); }
  void Clear() {
    ticket = 0;
    clearAll = false;
    changes.clear();
    chars.clear();
  }
  void RemoveAll() {
    changes.clear();
    chars.clear();
    clearAll = true;
  }

  void SetInt(std::string_view key, int32_t value) { Push(Change::Op::Set, Kind::Int, key).intValue = value; }
  void SetFloat(std::string_view key, float value) { Push(Change::Op::Set, Kind::Float, key).floatValue = value; }
  void SetText(std::string_view key, std::string_view value) {
    Change& c = Push(Change::Op::Set, Kind::Text, key);
    c.textOffset = static_cast<uint32_t>(chars.size());
    c.textLength = static_cast<uint32_t>(value.size());
    chars.append(value);
  }
  void Remove(std::string_view key) { Push(Change::Op::Remove, Kind::Int, key); }

  // Adds a later flush to this one: the two then commit together, in order,
  // under the later ticket.
  void Append(const ChangeBatch& later) {
    if (later.clearAll) RemoveAll();
    const auto base = static_cast<uint32_t>(chars.size());
    chars.append(later.chars);
    for (Change change : later.changes) {
      change.keyOffset += base;
      change.textOffset += base;
      changes.push_back(change);
    }
    ticket = later.ticket;
  }

  std::string_view Key(const Change& c) const { return {chars.data() + c.keyOffset, c.keyLength}; }
  std::string_view Text(const Change& c) const { return {chars.data() + c.textOffset, c.textLength}; }

private:
  Change& Push(Change::Op op, Kind kind, std::string_view key) {
    Change& c = changes.emplace_back();
    c.op = op;
    c.kind = kind;
    c.keyOffset = static_cast<uint32_t>(chars.size());
    c.keyLength = static_cast<uint32_t>(key.size());
    chars.append(key);
    return c;
  }
};

// Folds `batches` (oldest first) into `out` with the same end state: the last
// RemoveAll wins over everything before it and each key keeps only its last
// change. `out` takes the newest ticket. Runs on the store thread.
void Compact(std::span<const ChangeBatch* const> batches, ChangeBatch& out);

} // namespace engine::prefs
