// Values, tickets and persistence of PreferenceStore.

#include "StoreTestKit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <limits>
#include <mutex>

namespace {

using engine::PreferenceStore;
using namespace store_test;

// One act runs twice, on a memory-only store and on one with a file, and the same expectations
// must hold for both, before the final flush and after reopening.
struct ValueCase {
  const char* name;
  std::function<void(PreferenceStore&)> act; // may flush part way
  std::vector<Expected> expect;
};

const std::vector<ValueCase>& ValueCases() {
  static const std::vector<ValueCase> cases = {
      {"absent keys read their fallback", [](PreferenceStore&) {}, {Absent("coins"), Absent("")}},
      {"ints keep their exact value",
       [](PreferenceStore& s) {
         s.WriteInt("coins", 1250);
         s.WriteInt("min", INT_MIN);
         s.WriteInt("max", INT_MAX);
         s.WriteInt("zero", 0);
       },
       {IntIs("coins", 1250), IntIs("min", INT_MIN), IntIs("max", INT_MAX), IntIs("zero", 0)}},
      {"floats keep their exact value",
       [](PreferenceStore& s) {
         s.WriteFloat("sensitivity", 0.1f);
         s.WriteFloat("negative", -3.75f);
         // The smallest positive float would read back as zero, and fail, if any step on the way
         // rounded tiny values away.
         s.WriteFloat("tiny", std::numeric_limits<float>::denorm_min());
         s.WriteFloat("largest", FLT_MAX);
         s.WriteFloat("infinite", std::numeric_limits<float>::infinity());
       },
       {FloatIs("sensitivity", 0.1f), FloatIs("negative", -3.75f),
        FloatIs("tiny", std::numeric_limits<float>::denorm_min()), FloatIs("largest", FLT_MAX),
        FloatIs("infinite", std::numeric_limits<float>::infinity())}},
      {"text keeps its bytes, and odd keys are just keys",
       [](PreferenceStore& s) {
         s.WriteString("name", "Ghost");
         s.WriteString("blank", "");
         s.WriteString("utf8", "Ünïcødé ✓");
         // The length is given because a plain literal would end at the nul and store just "a".
         s.WriteString("nul", std::string("a\0b", 3));
         s.WriteString("long", std::string(20000, 'x'));
         // As a key this must stay plain data; spliced into a statement, its quote would end the
         // string and the rest would run as SQL.
         s.WriteString("'; DROP TABLE prefs; --", "still here");
         s.WriteString("", "empty key");
       },
       {TextIs("name", "Ghost"), TextIs("blank", ""), TextIs("utf8", "Ünïcødé ✓"),
        TextIs("nul", std::string("a\0b", 3)), TextIs("long", std::string(20000, 'x')),
        TextIs("'; DROP TABLE prefs; --", "still here"), TextIs("", "empty key")}},
      {"a write replaces the value and its kind",
       [](PreferenceStore& s) {
         s.WriteInt("x", 1);
         s.WriteString("x", "one");
         // The flush makes the text value of x part of an earlier batch, so the float has to
         // replace it across batches. The keys y and z change kind within a single batch instead.
         s.Flush();
         s.WriteFloat("x", 1.5f);
         s.WriteFloat("y", 2.f);
         s.WriteInt("y", 3);
         s.WriteString("z", "first");
         s.WriteInt("z", 4);
         s.WriteString("z", "back");
       },
       {FloatIs("x", 1.5f), IntIs("y", 3), TextIs("z", "back")}},
      {"Remove forgets one key, and the key can come back",
       [](PreferenceStore& s) {
         s.WriteInt("a", 1);
         s.WriteInt("b", 2);
         s.WriteInt("c", 3);
         s.Flush();
         // Both a and c were flushed before, so these removals concern values that may already be
         // stored. For c the write after the removal has to win, and with a different kind.
         s.Remove("a");
         s.Remove("never-written");
         s.Remove("c");
         s.WriteString("c", "again");
       },
       {Absent("a"), IntIs("b", 2), TextIs("c", "again"), Absent("never-written")}},
      {"RemoveAll forgets everything before it, flushed or not",
       [](PreferenceStore& s) {
         s.WriteInt("a", 1);
         s.WriteInt("b", 2);
         s.Flush();
         s.WriteInt("c", 3);
         // It has to cover a and b, already flushed, as well as c, still pending, yet leave the
         // later write of a alone. Applying it out of order would lose the 4 or bring b back.
         s.RemoveAll();
         s.WriteInt("a", 4);
       },
       {IntIs("a", 4), Absent("b"), Absent("c")}},
  };
  return cases;
}

TEST(PreferenceStoreValues, ReadsSeeWritesAtOnceAndAfterReopen) {
  for (const ValueCase& c : ValueCases()) {
    SCOPED_TRACE(c.name);
    {
      PreferenceStore memory;
      c.act(memory);
      EXPECT_EQ(Mismatches(memory, c.expect), "") << "memory-only";
    }
    TempDir dir;
    const auto file = dir / PreferenceStore::FileName;
    {
      PreferenceStore store(file);
      ASSERT_TRUE(store.persistent());
      c.act(store);
      EXPECT_EQ(Mismatches(store, c.expect), "") << "before flushing";
      const uint64_t ticket = store.Flush();
      // Flush only hands out a ticket; the comparison with DurableTicket holds once the wait has
      // let the commit finish.
      store.WaitDurable();
      EXPECT_EQ(store.DurableTicket(), ticket);
    }
    // The writing store is destroyed by the end of the block above, so these values can only come
    // from the file.
    const PreferenceStore reopened(file);
    EXPECT_EQ(Mismatches(reopened, c.expect), "") << "after reopening";
  }
}

TEST(PreferenceStoreFlush, FramesCommitWholeInOrderAndTheLastFlushWins) {
  TempDir dir;
  const auto file = dir / PreferenceStore::FileName;
  // Guards reported, which the listener fills while the test thread is still producing frames.
  // Both are declared outside the store's block, so they outlive the store that calls the
  // listener.
  std::mutex mu;
  std::vector<uint64_t> reported;
  constexpr int kFrames = 300;
  {
    PreferenceStore store(file);
    store.SetCommitListener([&](uint64_t ticket) {
      std::lock_guard lock(mu);
      reported.push_back(ticket);
    });
    EXPECT_EQ(store.Flush(), 0u) << "nothing written yet";
    uint64_t last = 0;
    // Frames back to back, so the store thread falls behind and folds them together. Each frame
    // flushes twice; only a frame's last ticket may ever be a commit.
    for (int i = 1; i <= kFrames; ++i) {
      store.WriteInt("n", i);
      const uint64_t first = store.Flush();
      store.WriteInt("minus_n", -i);
      // The key is written and removed within one flush. As 300 is a multiple of 10, the last
      // frame does this too, which is why minus_n must be absent after reopening.
      if (i % 10 == 0) store.Remove("minus_n");
      const uint64_t ticket = store.Flush();
      EXPECT_GT(first, last);
      EXPECT_GT(ticket, first);
      last = ticket;
      store.EndFrame();
    }
    EXPECT_EQ(store.Flush(), last) << "a flush with nothing new reuses the last ticket";
    store.WaitDurable();
    EXPECT_EQ(store.DurableTicket(), last);
    // The listener is detached before the results are examined under the lock.
    store.SetCommitListener({});
    std::lock_guard lock(mu);
    ASSERT_FALSE(reported.empty());
    // is_sorted accepts equal neighbours, so adjacent_find is needed to catch a ticket reported
    // twice.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()) &&
                std::adjacent_find(reported.begin(), reported.end()) == reported.end())
        << "tickets reported out of order or twice";
    // Tickets are expected to count up by one, two per frame: frame 1 gets 1 and 2, frame 300 gets
    // 599 and 600. An odd ticket would therefore be the first flush of a frame.
    EXPECT_TRUE(std::all_of(reported.begin(), reported.end(), [](uint64_t t) { return t % 2 == 0; }))
        << "a commit ended part way through a frame";
    EXPECT_EQ(reported.back(), last);
  }
  const PreferenceStore reopened(file);
  EXPECT_EQ(Mismatches(reopened, {IntIs("n", kFrames), Absent("minus_n")}), "");
}

// Tickets still advance without a file, but the durable ticket stays at 0, so a caller comparing
// the two never takes memory for disk.
TEST(PreferenceStoreFlush, MemoryOnlyStoreNeverClaimsDurability) {
  PreferenceStore store;
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(store.path().empty());
  store.WriteInt("coins", 5);
  const uint64_t ticket = store.Flush();
  EXPECT_GT(ticket, 0u);
  store.WaitDurable(); // returns: there is no disk to wait for
  EXPECT_EQ(store.DurableTicket(), 0u);
  EXPECT_TRUE(PreferenceStore::FileIn({}).empty()) << "no data folder must not mean a file in the working folder";
  EXPECT_FALSE(PreferenceStore(PreferenceStore::FileIn({})).persistent());
}

TEST(PreferenceStoreFlush, AnotherProcessReadsWhatWasFlushed) {
  TempDir dir;
  const auto file = dir / PreferenceStore::FileName;
  PreferenceStore store(file);
  store.WriteInt("coins", 1250);
  store.WriteFloat("sensitivity", 0.35f);
  store.WriteString("name", "Ghost");
  store.WriteInt("gone", 1);
  store.Flush();
  store.Remove("gone");
  store.Flush();
  store.WaitDurable();
  // The dump below must still print 1250; 9999 there would mean that an unflushed write had leaked
  // to disk.
  store.WriteInt("coins", 9999); // not flushed: must not be on disk yet

  // The writer stays open: what the other process sees came from Flush, not from closing.
  Child reader({PREFS_CRASH_CHILD, "dump", file.string(), "i:coins", "f:sensitivity", "s:name", "i:gone"});
  const int status = reader.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // The float is compared as the decimal form of its 32 bits, so a value that is merely close to
  // 0.35f fails.
  EXPECT_EQ(reader.Output(), "coins=1250\nsensitivity=" + std::to_string(std::bit_cast<uint32_t>(0.35f)) +
                                 "\nname=Ghost\ngone=absent\n");
}

TEST(PreferenceStoreFailures, BusyDiskKeepsChangesQueuedUntilItClears) {
  TempDir dir;
  const auto file = dir / PreferenceStore::FileName;
  PreferenceStore store(file);
  store.WriteInt("coins", 1);
  const uint64_t first = store.Flush();
  store.WaitDurable();
  // Establishes the baseline: first is on disk before the lock is taken, so a durable ticket still
  // equal to first later means that nothing new got through.
  ASSERT_EQ(store.DurableTicket(), first);

  // Another connection holds the write lock, as a second copy of the game would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock right away; a plain BEGIN would wait until the first write and
  // leave the store unhindered.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  store.WriteInt("coins", 2);
  store.Flush();
  store.WriteInt("gems", 5);
  store.WriteString("name", "Ghost");
  store.Flush();
  store.WaitDurable(); // must come back although the disk stays busy
  EXPECT_LT(store.DurableTicket(), first + 2);
  // More flushes queue behind the stuck ones and are folded in with them.
  store.RemoveAll();
  store.WriteInt("coins", 3);
  store.Flush();
  store.WriteInt("gems", 6);
  // The last of four flushes made under the lock, and the ticket that must become durable once the
  // lock is gone.
  const uint64_t blocked = store.Flush();
  store.WaitDurable(); // and again, after one more try
  EXPECT_LT(store.DurableTicket(), first + 1) << "nothing may count as durable while the disk refuses it";
  EXPECT_EQ(store.ReadInt("coins"), 3) << "the game keeps running from memory";
  // Problems ends the capture, so the count covers the locked period and nothing after it.
  EXPECT_EQ(log.Problems(), 1) << "one line for the busy disk, not one per attempt:\n" << log.Text();

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_close(other), SQLITE_OK);
  store.WaitDurable();
  EXPECT_EQ(store.DurableTicket(), blocked);

  // The name was queued before RemoveAll and must not survive, while coins=3 and gems=6 came after
  // it. A replay in the wrong order, or one that skipped RemoveAll, would show here.
  Child reader({PREFS_CRASH_CHILD, "dump", file.string(), "i:coins", "i:gems", "s:name"});
  reader.Wait();
  EXPECT_EQ(reader.Output(), "coins=3\ngems=6\nname=absent\n");
}

} // namespace
