// Merging queued flushes into one transaction must not change what ends up stored.

#include "platform/store/StoreValues.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

using engine::prefs::Change;
using engine::prefs::ChangeBatch;
using engine::prefs::Kind;

// The table as key -> "kind:value", the way SQLite would hold it.
using Table = std::map<std::string, std::string>;

void Apply(const ChangeBatch& batch, Table& table) {
  if (batch.clearAll) table.clear();
  for (const Change& c : batch.changes) {
    const std::string key(batch.Key(c));
    if (c.op == Change::Op::Remove) {
      table.erase(key);
      continue;
    }
    switch (c.kind) {
    case Kind::Int:
      table[key] = "i:" + std::to_string(c.intValue);
      break;
    case Kind::Float:
      table[key] = "f:" + std::to_string(c.floatValue);
      break;
    case Kind::Text:
      table[key] = "t:" + std::string(batch.Text(c));
      break;
    }
  }
}

TEST(ChangeBatchCompact, FoldedBatchEndsInTheSameStateAsTheSequence) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::vector<std::string> keys = {"coins", "gems", "name", "k"};

  for (int round = 0; round < 500; ++round) {
    std::vector<std::unique_ptr<ChangeBatch>> batches;
    for (int b = 0, count = 1 + pick(6); b < count; ++b) {
      auto batch = std::make_unique<ChangeBatch>();
      batch->ticket = static_cast<uint64_t>(b + 1);
      for (int c = 0, changes = pick(6); c < changes; ++c) {
        const std::string& key = keys[static_cast<size_t>(pick(4))];
        switch (pick(5)) {
        case 0:
          batch->SetInt(key, pick(100));
          break;
        case 1:
          batch->SetFloat(key, static_cast<float>(pick(100)) / 4.f);
          break;
        case 2:
          batch->SetText(key, std::string(static_cast<size_t>(pick(40)), static_cast<char>('a' + pick(26))));
          break;
        case 3:
          batch->Remove(key);
          break;
        default:
          if (pick(3) == 0) batch->RemoveAll(); // what PreferenceStore::RemoveAll does to its pending batch
        }
      }
      batches.push_back(std::move(batch));
    }

    // Rows already on disk, so a wipe and a partial update differ.
    Table expected = {{"coins", "i:7"}, {"old", "t:kept unless wiped"}};
    Table got = expected;
    std::vector<const ChangeBatch*> views;
    for (const auto& batch : batches) {
      Apply(*batch, expected);
      views.push_back(batch.get());
    }
    ChangeBatch folded;
    folded.SetInt("stale", 1); // a reused batch must start clean
    engine::prefs::Compact(views, folded);
    Table afterFold = got;
    Apply(folded, afterFold);
    ASSERT_EQ(afterFold, expected) << "Compact, round " << round;
    ASSERT_EQ(folded.ticket, batches.back()->ticket);

    // What Flush does while the store thread is still busy with the last one.
    ChangeBatch appended = *batches.front();
    for (size_t i = 1; i < batches.size(); ++i) appended.Append(*batches[i]);
    Apply(appended, got);
    ASSERT_EQ(got, expected) << "Append, round " << round;
    ASSERT_EQ(appended.ticket, batches.back()->ticket);
  }
}

} // namespace
