// A writer killed at any moment never loses a reported commit and never leaves half of a frame's
// flushes behind.

#include "StoreTestKit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

namespace {

using engine::PreferenceStore;
using namespace store_test;

// Only bounds a child that stopped making progress; no assertion depends on how fast it runs.
constexpr auto kPatience = std::chrono::seconds(60);

// The last complete line the child printed, 0 when none.
long LastReported(const std::string& output) {
  const size_t end = output.rfind('\n');
  if (end == std::string::npos) return 0;
  const std::string complete = output.substr(0, end);
  const size_t start = complete.rfind('\n');
  return std::stol(complete.substr(start == std::string::npos ? 0 : start + 1));
}

TEST(PreferenceStoreCrash, KilledWriterNeverLosesOrSplitsACommit) {
  TempDir dir;
  const auto file = dir / PreferenceStore::FileName;

  // Where each kill lands is set by the child's progress, not by a clock: every fifth run is
  // killed as it starts (before, while or after it opens the file), the others once it has
  // reported 1 to 4 more commits, which puts the kill somewhere in the next frames' flushes and
  // commits. Whatever the timing, every check below must hold.
  constexpr int kRuns = 40;
  long stored = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Child child({PREFS_CRASH_CHILD, "churn", file.string()});
    if (const int commits = run % 5; commits > 0) {
      ASSERT_TRUE(child.ReadUntil([&](const std::string& out) { return LineCount(out) >= commits; },
                                  std::chrono::steady_clock::now() + kPatience))
          << "the child stopped committing";
    }
    child.Kill();
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;
    const long reported = LastReported(child.Output());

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
        << "half a frame is on disk";
    ASSERT_GE(a, reported) << "a commit the store reported is gone";
    ASSERT_GE(a, stored) << "the store went back in time";
    stored = a;
  }
  EXPECT_GT(stored, 0);
  RecordProperty("final_counter", std::to_string(stored));
}

} // namespace
