// Checkpoints of the store's WAL when a reader keeps an old snapshot open.

#include "StoreTestKit.h"

#include "platform/store/PrefsDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using engine::PreferenceStore;
using engine::prefs::ChangeBatch;
using engine::prefs::PrefsDatabase;
using Checkpoint = PrefsDatabase::Checkpoint;
using namespace store_test;

TEST(PrefsDatabaseCheckpoint, ALingeringReaderIsNotRetriedEveryCommitAndCheckpointsResumeWhenItGoes) {
  TempDir dir;
  const auto file = dir / PreferenceStore::FileName;
  PrefsDatabase db;
  engine::prefs::ValueMap values;
  ASSERT_EQ(db.Open(file, values), PrefsDatabase::Opened::Writable);
  // One commit the way the store thread makes it: a page-sized value, then the checkpoint.
  auto commit = [&](int i) {
    ChangeBatch batch;
    batch.SetText("k" + std::to_string(i % 40), std::string(3000, static_cast<char>('a' + i % 26)));
    EXPECT_EQ(db.Commit(batch), SQLITE_OK);
    return db.CheckpointIfDue();
  };
  commit(0);

  // A backup tool or a second copy of the game holding a read snapshot: no checkpoint can
  // copy past it, so none can finish while it is open.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
  constexpr int kCommits = 600;
  int attempts = 0, completed = 0;
  for (int i = 1; i <= kCommits; ++i) {
    const Checkpoint result = commit(i);
    attempts += result != Checkpoint::NotDue;
    completed += result == Checkpoint::Complete;
  }
  EXPECT_EQ(completed, 0);
  EXPECT_GT(attempts, 0) << "the WAL never grew enough to need a checkpoint";
  EXPECT_LE(attempts, kCommits / 20) << "a checkpoint that cannot finish is tried after every commit";

  ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_close(reader), SQLITE_OK);
  int more = 0;
  while (more < 200 && commit(kCommits + 1 + more) != Checkpoint::Complete) ++more;
  EXPECT_LT(more, 200) << "checkpoints never resumed after the reader left";
  // The WAL started over: the next commits are far from needing another checkpoint.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(commit(kCommits + 201 + i), Checkpoint::NotDue);
}

} // namespace
