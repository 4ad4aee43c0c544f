#include "platform/store/PreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/store/PrefsDatabase.h"

#include <pthread.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace fs = std::filesystem;
using prefs::ChangeBatch;
using prefs::Kind;

namespace {

using Clock = std::chrono::steady_clock;
using BatchPtr = std::unique_ptr<ChangeBatch>;

// A failing commit is retried after 5 ms, then twice as long each time up to 2 s.
constexpr auto kFirstBackoff = std::chrono::milliseconds(5);
constexpr auto kMaxBackoff = std::chrono::milliseconds(2000);
// A lock held by someone else may clear; after this long WaitDurable stops waiting for it.
constexpr auto kGiveUpAfter = std::chrono::milliseconds(1000);
// Batches kept for reuse, and the size past which one is freed instead: a
// one-off huge flush should not pin its memory for the whole session.
constexpr size_t kMaxSpare = 16;
constexpr size_t kMaxRecycledChanges = 1024;
// Sized for the usual flush (a handful of keys), so early frames do not allocate.
constexpr size_t kWarmChanges = 16;
constexpr size_t kWarmChars = 512;
// How long the store thread looks out for a follow-up flush after a commit
// someone was waiting for, before it goes to sleep.
constexpr auto kFollowUpPoll = std::chrono::microseconds(200);
// A batch with more changes than this has likely written some key twice.
constexpr size_t kFoldAbove = 16;

BatchPtr WarmBatch() {
  auto batch = std::make_unique<ChangeBatch>();
  batch->changes.reserve(kWarmChanges);
  batch->chars.reserve(kWarmChars);
  return batch;
}

// Busy and locked mean another connection is in the way, which passes; the
// rest (read-only, full, I/O, damage) will not clear while we wait for it.
bool Transient(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

struct PreferenceStore::Worker {
  explicit Worker(fs::path path) : file(std::move(path)) {
    queue.reserve(64);
    spare.reserve(kMaxSpare);
    for (size_t i = 0; i < 4; ++i) spare.push_back(WarmBatch());
  }

  void Run(prefs::ValueMap& cache);
  void Loop();

  const fs::path file;
  prefs::PrefsDatabase db; // store thread only

  std::mutex mu;
  std::condition_variable workCv; // the store thread waits for work here
  std::condition_variable doneCv; // the constructor and WaitDurable wait here
  std::vector<BatchPtr> queue;    // flushed, not yet taken by the store thread
  std::vector<BatchPtr> spare;    // cleared batches for the frame thread
  bool opened = false;
  bool writable = false;
  bool idle = false; // the store thread sleeps with nothing in hand
  bool kick = false; // retry now instead of after the backoff
  bool stop = false;
  bool degraded = false;            // gave up on the disk for now; work stays queued
  int waiters = 0;                  // frame-thread calls blocked in WaitDurable
  std::atomic<uint64_t> flushes{0}; // bumped by every Flush that hands work over
  uint64_t failedAttempts = 0;
  std::atomic<uint64_t> durable{0};

  std::mutex listenerMu;
  std::function<void(uint64_t)> listener;

  std::thread thread;
};

void PreferenceStore::Worker::Run(prefs::ValueMap& cache) {
#ifdef __linux__
  pthread_setname_np(pthread_self(), "prefs-store"); // for profilers and crash dumps
#endif
  // The connection is opened, used and closed on this thread alone; the
  // constructor waits for the load, so `cache` is ours until `opened` is set.
  prefs::ValueMap loaded;
  const auto result = db.Open(file, loaded);
  {
    std::lock_guard lock(mu);
    cache = std::move(loaded);
    writable = result == prefs::PrefsDatabase::Opened::Writable;
    opened = true;
  }
  doneCv.notify_all();
  if (writable) Loop();
  db.Close();
}

void PreferenceStore::Worker::Loop() {
  std::vector<BatchPtr> taken;    // swapped out of `queue`, so both keep their capacity
  std::vector<BatchPtr> finished; // to hand back to the frame thread
  std::vector<const ChangeBatch*> sources;
  BatchPtr inflight; // sealed, not yet committed; always a whole number of flushes
  Clock::time_point retryAt{}, failingSince{};
  auto backoff = kFirstBackoff;
  bool failing = false, checkpointFailureLogged = false;
  std::bitset<256> loggedKinds; // one line per kind of failure, until saving works again

  for (;;) {
    bool stopping = false;
    for (BatchPtr& batch : finished) batch->Clear();
    {
      std::unique_lock lock(mu);
      while (!finished.empty() && spare.size() < kMaxSpare) {
        if (finished.back()->changes.capacity() <= kMaxRecycledChanges) spare.push_back(std::move(finished.back()));
        finished.pop_back();
      }
      for (;;) {
        const bool ready = inflight ? (kick || Clock::now() >= retryAt) : (!queue.empty() || stop);
        if (ready) break;
        idle = !inflight;
        if (inflight)
          workCv.wait_until(lock, retryAt);
        else
          workCv.wait(lock);
        idle = false;
      }
      if (!inflight && queue.empty()) return; // stopped, nothing left
      kick = false;
      stopping = stop;
      taken.swap(queue);
    }
    finished.clear(); // whatever did not fit in `spare`, freed outside the lock

    // Everything queued goes out as one transaction, folded so each key is
    // written once. Whole flushes only, oldest first, so order holds. The
    // usual flush of a few keys is not worth folding.
    if (taken.empty()) {
      // A retry: what failed goes again as it was.
    } else if (!inflight && taken.size() == 1 && taken.front()->changes.size() <= kFoldAbove) {
      inflight = std::move(taken.front());
    } else {
      sources.clear();
      if (inflight) sources.push_back(inflight.get());
      for (const BatchPtr& batch : taken) sources.push_back(batch.get());
      auto merged = std::make_unique<ChangeBatch>();
      prefs::Compact(sources, *merged);
      if (inflight) finished.push_back(std::move(inflight));
      for (BatchPtr& batch : taken) finished.push_back(std::move(batch));
      inflight = std::move(merged);
    }
    taken.clear();

    const int rc = db.Commit(*inflight);
    const auto now = Clock::now();
    if (rc == SQLITE_OK) {
      const uint64_t ticket = inflight->ticket;
      finished.push_back(std::move(inflight));
      // The listener hears of the commit before any waiter wakes, so whoever waited for a
      // ticket finds it reported.
      {
        std::lock_guard lock(listenerMu);
        if (listener) listener(ticket);
      }
      bool waited = false;
      {
        std::lock_guard lock(mu);
        durable.store(ticket, std::memory_order_release);
        degraded = false;
        waited = waiters > 0;
      }
      doneCv.notify_all();
      if (failing) log::Info("prefs: saving to {} works again", file.string());
      failing = false;
      loggedKinds.reset();
      backoff = kFirstBackoff;
      if (const int cp = db.CheckpointIfDue(); cp != SQLITE_OK && !checkpointFailureLogged) {
        checkpointFailureLogged = true;
        log::Warn("prefs: checkpointing {} failed ({}); the WAL file grows until it works", file.string(),
                  db.LastError());
      }
      // Someone was blocked on this commit; such callers tend to flush and
      // wait again at once (a scene change saves in steps). Polling briefly
      // spares that next flush the wake-up of a sleeping thread.
      if (waited) {
        const uint64_t seen = flushes.load(std::memory_order_relaxed);
        for (const auto until = Clock::now() + kFollowUpPoll;
             flushes.load(std::memory_order_acquire) == seen && Clock::now() < until;)
          std::this_thread::yield();
      }
      continue;
    }

    if (!loggedKinds.test(rc & 0xff)) {
      loggedKinds.set(rc & 0xff);
      log::Warn("prefs: saving to {} failed ({}, code {}); keeping changes in memory and retrying", file.string(),
                db.LastError(), rc);
    }
    if (!failing) {
      failing = true;
      failingSince = now;
    }
    const bool giveUp = !Transient(rc) || now - failingSince >= kGiveUpAfter;
    {
      std::lock_guard lock(mu);
      ++failedAttempts;
      degraded = degraded || giveUp;
    }
    doneCv.notify_all();
    if (stopping && giveUp) {
      log::Error("prefs: {} unsaved change(s) to {} are lost", inflight->changes.size() + (inflight->clearAll ? 1 : 0),
                 file.string());
      return;
    }
    retryAt = now + backoff;
    backoff = std::min<std::chrono::milliseconds>(backoff * 2, kMaxBackoff);
  }
}

fs::path PreferenceStore::FileIn(const fs::path& dataDir) { return dataDir.empty() ? fs::path{} : dataDir / FileName; }

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(fs::path file) : path_(std::move(file)) {
  if (path_.empty()) return;
  auto worker = std::make_unique<Worker>(path_);
  Worker& w = *worker;
  w.thread = std::thread([&w, this] { w.Run(cache_); });
  bool writable = false;
  {
    std::unique_lock lock(w.mu);
    w.doneCv.wait(lock, [&] { return w.opened; });
    writable = w.writable;
  }
  if (!writable) {
    w.thread.join(); // it has already closed the file; this session lives in memory
    return;
  }
  pending_ = WarmBatch();
  worker_ = std::move(worker);
}

PreferenceStore::~PreferenceStore() {
  if (!worker_) return;
  Flush();
  {
    std::lock_guard lock(worker_->mu);
    worker_->stop = true;
    worker_->kick = true; // a last attempt now, even when it had given up
  }
  worker_->workCv.notify_one();
  worker_->thread.join();
}

prefs::StoredValue& PreferenceStore::Slot(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(std::string(key), prefs::StoredValue{}).first;
  return it->second;
}

int PreferenceStore::ReadInt(std::string_view key, int fallback) const {
  const auto it = cache_.find(key);
  return it != cache_.end() && it->second.kind == Kind::Int ? it->second.intValue : fallback;
}

float PreferenceStore::ReadFloat(std::string_view key, float fallback) const {
  const auto it = cache_.find(key);
  return it != cache_.end() && it->second.kind == Kind::Float ? it->second.floatValue : fallback;
}

std::string PreferenceStore::ReadString(std::string_view key, std::string_view fallback) const {
  const auto it = cache_.find(key);
  return std::string(it != cache_.end() && it->second.kind == Kind::Text ? std::string_view(it->second.text)
                                                                         : fallback);
}

bool PreferenceStore::Contains(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void PreferenceStore::WriteInt(std::string_view key, int value) {
  prefs::StoredValue& slot = Slot(key);
  slot.kind = Kind::Int;
  slot.intValue = value;
  slot.text.clear();
  if (worker_)
    pending_->SetInt(key, value);
  else
    memoryDirty_ = true;
}

void PreferenceStore::WriteFloat(std::string_view key, float value) {
  prefs::StoredValue& slot = Slot(key);
  slot.kind = Kind::Float;
  slot.floatValue = value;
  slot.text.clear();
  if (worker_)
    pending_->SetFloat(key, value);
  else
    memoryDirty_ = true;
}

void PreferenceStore::WriteString(std::string_view key, std::string_view value) {
  prefs::StoredValue& slot = Slot(key);
  slot.kind = Kind::Text;
  slot.text.assign(value);
  if (worker_)
    pending_->SetText(key, value);
  else
    memoryDirty_ = true;
}

void PreferenceStore::Remove(std::string_view key) {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  if (worker_)
    pending_->Remove(key);
  else
    memoryDirty_ = true;
}

void PreferenceStore::RemoveAll() {
  cache_.clear();
  if (worker_)
    pending_->RemoveAll();
  else
    memoryDirty_ = true;
}

uint64_t PreferenceStore::Flush() {
  if (!worker_) {
    if (memoryDirty_) ++issued_;
    memoryDirty_ = false;
    return issued_;
  }
  if (pending_->Empty()) return issued_;
  pending_->ticket = ++issued_;
  Worker& w = *worker_;
  bool wake = false;
  {
    std::lock_guard lock(w.mu);
    if (!w.queue.empty()) {
      // The store thread has not picked up the last flush yet: ride along
      // with it. Copying a few changes beats a new batch per flush, and the
      // queue stays one batch long however far behind the disk is.
      w.queue.back()->Append(*pending_);
      pending_->Clear();
    } else {
      w.queue.push_back(std::move(pending_));
      if (!w.spare.empty()) {
        pending_ = std::move(w.spare.back());
        w.spare.pop_back();
      }
    }
    wake = w.idle;
  }
  w.flushes.fetch_add(1, std::memory_order_release);
  // Only when every spare is still out with the store thread.
  if (!pending_) pending_ = WarmBatch();
  if (wake) w.workCv.notify_one();
  return issued_;
}

void PreferenceStore::WaitDurable() {
  if (!worker_) return;
  Worker& w = *worker_;
  const uint64_t target = issued_;
  std::unique_lock lock(w.mu);
  if (w.durable.load(std::memory_order_relaxed) >= target) return;
  ++w.waiters;
  if (w.degraded) {
    // Already given up: try once more right now (the disk may be back) and
    // return with that attempt's outcome.
    const uint64_t seen = w.failedAttempts;
    w.kick = true;
    w.workCv.notify_one();
    w.doneCv.wait(lock,
                  [&] { return w.durable.load(std::memory_order_relaxed) >= target || w.failedAttempts != seen; });
  } else {
    w.doneCv.wait(lock, [&] { return w.durable.load(std::memory_order_relaxed) >= target || w.degraded; });
  }
  --w.waiters;
}

uint64_t PreferenceStore::DurableTicket() const {
  return worker_ ? worker_->durable.load(std::memory_order_acquire) : 0;
}

void PreferenceStore::SetCommitListener(std::function<void(uint64_t)> listener) {
  if (!worker_) return; // nothing is ever committed
  std::lock_guard lock(worker_->listenerMu);
  worker_->listener = std::move(listener);
}

} // namespace engine
