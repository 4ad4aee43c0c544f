#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "platform/store/StoreValues.h"

#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The input is the changes of a few flushes, as the frame thread queues them while the store thread
// is busy: each change an op byte (modulo 6: 0 set int, 1 set float, 2 set text, 3 remove, 4 remove
// all, 5 the next flush) and a key byte (one of eight keys, so changes meet), then the value (4
// bytes, or a length byte and its text). Compacting the flushes into one must leave the store as
// applying them one by one does.
namespace {

using engine::prefs::Change;
using engine::prefs::ChangeBatch;
using engine::prefs::Kind;

struct Value {
  Kind kind;
  int32_t intValue;
  uint32_t floatBits; // compared bit for bit: a NaN the game wrote is still that NaN
  std::string text;
  bool operator==(const Value&) const = default;
};
using Table = std::map<std::string, Value>;

// What the store's commit does with a batch: wipe first when asked, then each change in order.
void Apply(const ChangeBatch& batch, Table& table) {
  if (batch.clearAll) table.clear();
  for (const Change& c : batch.changes) {
    const std::string key(batch.Key(c));
    if (c.op == Change::Op::Remove) {
      table.erase(key);
      continue;
    }
    Value& v = table[key] = Value{c.kind, 0, 0, {}};
    if (c.kind == Kind::Int) v.intValue = c.intValue;
    if (c.kind == Kind::Float) v.floatBits = std::bit_cast<uint32_t>(c.floatValue);
    if (c.kind == Kind::Text) v.text = batch.Text(c);
  }
}

class Input {
public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Take(void* out, size_t n) {
    if (size_ - at_ < n) return false;
    std::memcpy(out, data_ + at_, n);
    at_ += n;
    return true;
  }
  bool Text(std::string& out) {
    uint8_t length = 0;
    if (!Take(&length, 1) || size_ - at_ < length) return false;
    out.assign(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return true;
  }

private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

// Reads changes into batches until the input ends; false when a change was cut short.
bool ReadChange(Input& in, std::vector<ChangeBatch>& batches) {
  uint8_t op = 0, keyByte = 0;
  if (!in.Take(&op, 1) || !in.Take(&keyByte, 1)) return false;
  const std::string key = "key" + std::to_string(keyByte % 8);
  ChangeBatch& batch = batches.back();
  int32_t number = 0;
  float real = 0;
  std::string text;
  switch (op % 6) {
  case 0:
    if (!in.Take(&number, sizeof number)) return false;
    batch.SetInt(key, number);
    return true;
  case 1:
    if (!in.Take(&real, sizeof real)) return false;
    batch.SetFloat(key, real);
    return true;
  case 2:
    if (!in.Text(text)) return false;
    batch.SetText(key, text);
    return true;
  case 3:
    batch.Remove(key);
    return true;
  case 4:
    batch.RemoveAll();
    return true;
  default: {
    const uint64_t ticket = batches.back().ticket + 1;
    batches.emplace_back().ticket = ticket;
    return true;
  }
  }
}

} // namespace

int FuzzStoreBatches(const uint8_t* data, size_t size) {
  FuzzQuiet();
  std::vector<ChangeBatch> batches(1);
  batches[0].ticket = 1;
  Input in(data, size);
  while (ReadChange(in, batches)) {
  }
  // What the store held before: keys the flushes overwrite, remove, or leave.
  const Table before{
      {"key0", {Kind::Int, 7, 0, {}}}, {"key3", {Kind::Text, 0, 0, "old"}}, {"key9", {Kind::Int, 1, 0, {}}}};
  Table oneByOne = before, compacted = before;
  std::vector<const ChangeBatch*> queued;
  for (const ChangeBatch& batch : batches) {
    Apply(batch, oneByOne);
    queued.push_back(&batch);
  }
  ChangeBatch folded;
  folded.SetText("stale", "a batch is cleared before it is filled");
  engine::prefs::Compact(queued, folded);
  Apply(folded, compacted);
  FuzzCheck(compacted == oneByOne, "compacted flushes leave another store than the flushes one by one");
  FuzzCheck(folded.ticket == batches.back().ticket, "the compacted flush does not take the newest ticket");

  // Append, the other way flushes join: the same end state.
  ChangeBatch joined = batches.front();
  for (size_t i = 1; i < batches.size(); ++i) joined.Append(batches[i]);
  Table appended = before;
  Apply(joined, appended);
  FuzzCheck(appended == oneByOne, "appended flushes leave another store than the flushes one by one");
  return 0;
}
