// PreferenceStore costs: what the frame thread pays per write+flush and the
// frame's hand-over, what a durable flush costs next to committing through
// SQLite by hand, the worst frame-thread stall over a burst, and a cached read.

#include "platform/store/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// A fresh folder on the same disk for every benchmark run, removed afterwards.
class BenchDir {
public:
  BenchDir() {
    char name[] = "/tmp/outpost-store-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path File() const { return path_ / PreferenceStore::FileName; }

private:
  fs::path path_;
};

void BM_PrefsWriteFlush(benchmark::State& state) {
  BenchDir dir;
  PreferenceStore store(dir.File());
  int coins = 0;
  for (auto _ : state) {
    store.WriteInt("coins", ++coins);
    benchmark::DoNotOptimize(store.Flush());
    store.EndFrame(); // a frame per flush: the hand-over is paid every time
  }
  store.WaitDurable();
}
BENCHMARK(BM_PrefsWriteFlush);

void BM_PrefsDurableFlush(benchmark::State& state) {
  BenchDir dir;
  PreferenceStore store(dir.File());
  int coins = 0;
  for (auto _ : state) {
    store.WriteInt("coins", ++coins);
    store.Flush();
    store.WaitDurable();
  }
  if (store.DurableTicket() != static_cast<uint64_t>(coins)) state.SkipWithError("a flush did not commit");
}
BENCHMARK(BM_PrefsDurableFlush)->UseRealTime();

void Check(int rc, sqlite3* db, benchmark::State& state) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
}

// The same upsert and commit, straight through SQLite on the frame thread,
// with the store's pragmas (WAL, synchronous=FULL, a checkpoint every 256 WAL pages,
// which the store runs itself right after a commit).
void BM_SqliteRawCommit(benchmark::State& state) {
  BenchDir dir;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dir.File().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    state.SkipWithError("open failed");
    sqlite3_close(db);
    return;
  }
  Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db, state);
  Check(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), db, state);
  Check(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=256", nullptr, nullptr, nullptr), db, state);
  Check(sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr),
        db, state);
  sqlite3_stmt *begin = nullptr, *upsert = nullptr, *commit = nullptr;
  Check(sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr), db, state);
  Check(sqlite3_prepare_v2(db,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &upsert, nullptr),
        db, state);
  Check(sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr), db, state);
  int coins = 0;
  for (auto _ : state) {
    Check(sqlite3_step(begin), db, state);
    Check(sqlite3_reset(begin), db, state);
    Check(sqlite3_bind_text(upsert, 1, "coins", 5, SQLITE_STATIC), db, state);
    Check(sqlite3_bind_int(upsert, 2, 0), db, state);
    Check(sqlite3_bind_int(upsert, 3, ++coins), db, state);
    Check(sqlite3_step(upsert), db, state);
    Check(sqlite3_reset(upsert), db, state);
    Check(sqlite3_step(commit), db, state);
    Check(sqlite3_reset(commit), db, state);
  }
  Check(sqlite3_finalize(begin), db, state);
  Check(sqlite3_finalize(upsert), db, state);
  Check(sqlite3_finalize(commit), db, state);
  Check(sqlite3_close(db), db, state);
}
BENCHMARK(BM_SqliteRawCommit)->UseRealTime();

// The worst single write+flush+end of frame over a burst of 3,000 back to
// back, far more than the game ever saves, so the store thread is as far
// behind as it gets.
void BM_PrefsFlushStall(benchmark::State& state) {
  BenchDir dir;
  PreferenceStore store(dir.File());
  using Clock = std::chrono::steady_clock;
  double worstUs = 0;
  int coins = 0;
  for (auto _ : state) {
    for (int i = 0; i < 3000; ++i) {
      const auto start = Clock::now();
      store.WriteInt("coins", ++coins);
      store.Flush();
      store.EndFrame();
      const auto took = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      worstUs = std::max(worstUs, took);
    }
    state.PauseTiming();
    store.WaitDurable();
    state.ResumeTiming();
  }
  state.counters["max_us"] = worstUs;
}
BENCHMARK(BM_PrefsFlushStall)->Iterations(20);

void BM_PrefsReadInt(benchmark::State& state) {
  PreferenceStore store;
  // A realistic cache: a few hundred keys around the one the HUD reads.
  for (int i = 0; i < 300; ++i) store.WriteInt("unlock_" + std::to_string(i), i);
  store.WriteInt("coins", 1250);
  for (auto _ : state) benchmark::DoNotOptimize(store.ReadInt("coins"));
}
BENCHMARK(BM_PrefsReadInt);

} // namespace
