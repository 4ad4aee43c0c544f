// A writer killed at random moments never loses a reported commit and never
// leaves half of a flush behind.

#include "StoreTestKit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <random>
#include <sstream>

namespace {

using engine::PreferenceStore;
using namespace store_test;

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const std::string error = sqlite3_errmsg(db);
    return sqlite3_close(db) == SQLITE_OK ? "cannot open: " + error : "cannot open or close";
  }
  std::string result;
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
    result += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE) result += std::string(" error: ") + sqlite3_errmsg(db);
  if (sqlite3_finalize(check) != SQLITE_OK && rc == SQLITE_DONE) result += " (finalize failed)";
  if (sqlite3_close(db) != SQLITE_OK) result += " (close failed)";
  return result;
}

// The last complete line the child printed, 0 when none.
long LastReported(const std::string& output) {
  const size_t end = output.rfind('\n');
  if (end == std::string::npos) return 0;
  const size_t start = output.rfind('\n', end - 1);
  return std::stol(output.substr(start == std::string::npos ? 0 : start + 1, end));
}

TEST(PreferenceStoreCrash, KilledWriterNeverLosesOrSplitsACommit) {
  TempDir dir;
  const auto file = dir / PreferenceStore::FileName;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Starting up takes the child a few ms, so some kills land while it opens.
  std::uniform_int_distribution<int> lifetimeMs(2, 40);

  constexpr int kRuns = 40;
  long stored = 0, reportedTotal = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Child child({PREFS_CRASH_CHILD, "churn", file.string()});
    child.ReadUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs(rng)));
    child.Kill();
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;
    const long reported = LastReported(child.Output());
    reportedTotal += reported > 0;

    // Killed before it even made the file: fine, as long as nothing was reported.
    const bool made = fs::exists(file);
    if (made) {
      ASSERT_EQ(IntegrityCheck(file), "ok");
    }
    const PreferenceStore store(file);
    const bool any =
        store.Contains("a") || store.Contains("b") || store.Contains("c") || store.Contains("d") || store.Contains("e");
    if (!made || !any) {
      ASSERT_EQ(reported, 0) << "a reported commit vanished";
      ASSERT_EQ(stored, 0) << "an earlier run's commit vanished";
      continue;
    }
    const int a = store.ReadInt("a", -1);
    ASSERT_EQ(Mismatches(store, {IntIs("b", a), FloatIs("c", static_cast<float>(a)), TextIs("d", std::to_string(a)),
                                 IntIs("e", a)}),
              "")
        << "half a flush is on disk";
    ASSERT_GE(a, reported) << "a commit the store reported is gone";
    ASSERT_GE(a, stored) << "the store went back in time";
    stored = a;
  }
  // Not a timing check: without commits the test would prove nothing.
  EXPECT_GT(reportedTotal, 0) << "no run got as far as a commit";
  RecordProperty("final_counter", std::to_string(stored));
}

} // namespace
