#include "platform/store/PreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/core/Threads.h"
#include "platform/store/BrowserStorage.h"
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
// How long the store thread looks out for a follow-up hand-over after a commit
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

// The store thread. It owns the connection: opens it, loads it, commits to it, checkpoints it
// and closes it. The frame thread only hands it sealed batches through `queue`.
struct PreferenceStore::Worker {
  explicit Worker(fs::path path) : file(std::move(path)) {
    queue.reserve(64);
    spare.reserve(kMaxSpare);
    for (size_t i = 0; i < 4; ++i) spare.push_back(WarmBatch());
  }

  // The thread's body: open, then commit what arrives until stopped.
  void Run(prefs::ValueMap& cache);

  // ---- Steps of the store thread, in the order they run ----
  // Opens the file and hands its values to the constructor; false when there is nothing to serve.
  bool OpenAtStart(prefs::ValueMap& cache);
  // Commits what arrives, one attempt a round, until stopped.
  void Serve();
  // Gives committed batches back to the frame thread to refill.
  void RecycleFinished();
  // Sleeps until a flush arrives, a retry is due or the store stops. False: stopped, nothing left.
  bool WaitForWork();
  // Under `mu`: whether there is something to commit or retry now.
  bool WorkReady() const;
  // Under `mu`: takes what was handed over, for TakeQueued.
  void TakeHandedOver();
  // Without threads: one round of Serve on the frame thread, never waiting. Commits what was handed
  // over, or retries what failed once its backoff has passed. False as Serve ends: given up.
  bool ServeRound();
  // Moves what was queued into the batch in hand, folded into one transaction.
  void TakeQueued();
  // Opens the file for writing if that has not worked yet, then commits the batch in hand.
  int Attempt();
  // After a commit: tell the listener and the waiters, checkpoint, look out for a follow-up.
  void Committed();
  // After a failed attempt: log it once, settle whether waiters stop waiting, plan the retry.
  // False when the store is stopping and has given up: what is in hand is lost.
  bool Failed(int rc);

  void NoteFailure(int rc, bool alreadyLogged);
  void CheckpointIfDue();
  void PollForFollowUp();
  void LogUnsaved();

  const fs::path file;

  // Shared with the frame thread, under `mu`.
  std::mutex mu;
  std::condition_variable workCv; // the store thread waits for work here
  std::condition_variable doneCv; // the constructor and WaitDurable wait here
  std::vector<BatchPtr> queue;    // handed over, not yet taken by the store thread
  std::vector<BatchPtr> spare;    // cleared batches for the frame thread
  bool opened = false;            // the start-up open has finished
  bool serving = false;           // and the thread stays to save (now or once the file opens)
  bool idle = false;              // the store thread sleeps with nothing in hand
  bool kick = false;              // retry now instead of after the backoff
  bool stop = false;
  bool degraded = false; // gave up on the disk for now; work stays queued
  int waiters = 0;       // frame-thread calls blocked in WaitDurable
  uint64_t failedAttempts = 0;
  std::atomic<uint64_t> handovers{0}; // bumped by every EndFrame that hands work over
  std::atomic<uint64_t> durable{0};
  std::atomic<bool> writable{false}; // the file is open for writing

  std::mutex listenerMu;
  std::function<void(uint64_t)> listener;

  std::thread thread;

  // The store thread's own.
  prefs::PrefsDatabase db;
  std::vector<BatchPtr> taken;    // swapped out of `queue`, so both keep their capacity
  std::vector<BatchPtr> finished; // to hand back to the frame thread
  std::vector<const ChangeBatch*> sources;
  BatchPtr inflight; // sealed, not yet committed; always a whole number of frames
  bool stopping = false;
  Clock::time_point retryAt{}, failingSince{};
  std::chrono::milliseconds backoff = kFirstBackoff;
  bool failing = false, everWritable = false, checkpointFailureLogged = false;
  std::bitset<256> loggedKinds; // one line per kind of failure, until saving works again
};

void PreferenceStore::Worker::Run(prefs::ValueMap& cache) {
#ifdef __linux__
  pthread_setname_np(pthread_self(), "prefs-store"); // for profilers and crash dumps
#endif
  if (OpenAtStart(cache)) Serve();
  db.Close();
}

bool PreferenceStore::Worker::OpenAtStart(prefs::ValueMap& cache) {
  // The constructor waits for this, so `cache` is ours until `opened` is set.
  prefs::ValueMap loaded;
  const auto result = db.Open(file, loaded);
  everWritable = result == prefs::PrefsDatabase::Opened::Writable;
  writable.store(everWritable, std::memory_order_release);
  // A file that cannot be written yet is tried again whenever there is something to save; until
  // then WaitDurable does not wait for it. Open has logged why.
  const bool later = result == prefs::PrefsDatabase::Opened::ReadOnly;
  if (later) NoteFailure(db.LastCode(), true);
  {
    std::lock_guard lock(mu);
    cache = std::move(loaded);
    serving = everWritable || later;
    degraded = later;
    opened = true;
  }
  doneCv.notify_all();
  return everWritable || later;
}

void PreferenceStore::Worker::Serve() {
  for (;;) {
    RecycleFinished();
    if (!WaitForWork()) return;
    TakeQueued();
    const int rc = Attempt();
    if (rc == SQLITE_OK)
      Committed();
    else if (!Failed(rc))
      return;
  }
}

void PreferenceStore::Worker::RecycleFinished() {
  for (BatchPtr& batch : finished) batch->Clear();
  {
    std::lock_guard lock(mu);
    while (!finished.empty() && spare.size() < kMaxSpare) {
      if (finished.back()->changes.capacity() <= kMaxRecycledChanges) spare.push_back(std::move(finished.back()));
      finished.pop_back();
    }
  }
  finished.clear(); // whatever did not fit in `spare`, freed outside the lock
}

bool PreferenceStore::Worker::WorkReady() const {
  return inflight ? (kick || Clock::now() >= retryAt) : !queue.empty();
}

void PreferenceStore::Worker::TakeHandedOver() {
  kick = false;
  stopping = stop;
  taken.swap(queue);
}

bool PreferenceStore::Worker::WaitForWork() {
  std::unique_lock lock(mu);
  while (!WorkReady() && (inflight || !stop)) {
    idle = !inflight;
    if (inflight)
      workCv.wait_until(lock, retryAt);
    else
      workCv.wait(lock);
    idle = false;
  }
  if (!inflight && queue.empty()) return false; // stopped, nothing left
  TakeHandedOver();
  return true;
}

bool PreferenceStore::Worker::ServeRound() {
  RecycleFinished();
  {
    std::lock_guard lock(mu);
    if (!WorkReady()) return true;
    TakeHandedOver();
  }
  TakeQueued();
  const int rc = Attempt();
  if (rc != SQLITE_OK) return Failed(rc);
  Committed();
  PersistBrowserStorage(); // the committed file reaches the browser's storage too
  return true;
}

void PreferenceStore::Worker::TakeQueued() {
  // Everything queued goes out as one transaction, folded so each key is written once. Whole
  // frames only, oldest first, so order holds. The usual frame of a few keys is not worth folding.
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
}

int PreferenceStore::Worker::Attempt() {
  if (!db.IsOpen()) {
    if (const int rc = db.Reopen(file); rc != SQLITE_OK) return rc;
    everWritable = true;
    writable.store(true, std::memory_order_release);
    failing = false; // this line says it; no "works again" after the commit
    log::Info("prefs: {} can be written now; saving this session's changes", file.string());
  }
  return db.Commit(*inflight);
}

void PreferenceStore::Worker::Committed() {
  const uint64_t ticket = inflight->ticket;
  finished.push_back(std::move(inflight));
  // The listener hears of the commit before any waiter wakes, so whoever waited for a ticket
  // finds it reported.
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
  CheckpointIfDue();
  if (waited) PollForFollowUp();
}

bool PreferenceStore::Worker::Failed(int rc) {
  const auto now = Clock::now();
  NoteFailure(rc, false);
  const bool giveUp = !Transient(rc) || now - failingSince >= kGiveUpAfter;
  {
    std::lock_guard lock(mu);
    ++failedAttempts;
    degraded = degraded || giveUp;
  }
  doneCv.notify_all();
  if (stopping && giveUp) {
    LogUnsaved();
    return false;
  }
  retryAt = now + backoff;
  backoff = std::min<std::chrono::milliseconds>(backoff * 2, kMaxBackoff);
  return true;
}

void PreferenceStore::Worker::NoteFailure(int rc, bool alreadyLogged) {
  if (!loggedKinds.test(rc & 0xff)) {
    loggedKinds.set(rc & 0xff);
    if (!alreadyLogged)
      log::Warn("prefs: saving to {} failed ({}, code {}); keeping changes in memory and retrying", file.string(),
                db.lastError(), rc);
  }
  if (!failing) {
    failing = true;
    failingSince = Clock::now();
  }
}

void PreferenceStore::Worker::CheckpointIfDue() {
  // Right after a commit, so a checkpoint never sits inside a commit the game waits for.
  switch (db.CheckpointIfDue()) {
  case prefs::PrefsDatabase::Checkpoint::Complete:
    checkpointFailureLogged = false;
    break;
  case prefs::PrefsDatabase::Checkpoint::Failed:
    if (!checkpointFailureLogged)
      log::Warn("prefs: checkpointing {} failed ({}); the WAL file grows until it works", file.string(),
                db.lastError());
    checkpointFailureLogged = true;
    break;
  case prefs::PrefsDatabase::Checkpoint::NotDue:
  case prefs::PrefsDatabase::Checkpoint::Partial:
    break;
  }
}

void PreferenceStore::Worker::PollForFollowUp() {
  // Someone was blocked on this commit; such callers tend to hand over more and wait again at
  // once (a scene change saves in steps). Polling briefly spares that next commit the wake-up of
  // a sleeping thread.
  const uint64_t seen = handovers.load(std::memory_order_relaxed);
  for (const auto until = Clock::now() + kFollowUpPoll;
       handovers.load(std::memory_order_acquire) == seen && Clock::now() < until;)
    std::this_thread::yield();
}

void PreferenceStore::Worker::LogUnsaved() {
  // Counted once per key: what the player loses, however often it was flushed.
  const ChangeBatch* held = inflight.get();
  ChangeBatch folded;
  prefs::Compact({&held, 1}, folded);
  log::Error("prefs: {} change(s) to {} were not saved{}", folded.changes.size() + (folded.clearAll ? 1 : 0),
             file.string(), everWritable ? "" : ": the file never opened for writing this session");
}

fs::path PreferenceStore::FileIn(const fs::path& dataDir) { return dataDir.empty() ? fs::path{} : dataDir / FileName; }

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(fs::path file) : path_(std::move(file)) {
  if (path_.empty()) return;
  auto worker = std::make_unique<Worker>(path_);
  Worker& w = *worker;
  bool serving = false;
  if constexpr (kThreadsAvailable) {
    w.thread = std::thread([&w, this] { w.Run(cache_); });
    std::unique_lock lock(w.mu);
    w.doneCv.wait(lock, [&] { return w.opened; });
    serving = w.serving;
  } else {
    serving = w.OpenAtStart(cache_); // the frame thread serves the store itself, at each frame's end
    if (!serving) w.db.Close();
    PersistBrowserStorage(); // a damaged file set aside on opening stays aside after a reload
  }
  if (!serving) {
    if (w.thread.joinable()) w.thread.join(); // it has already closed the file; this session lives in memory
    return;
  }
  pending_ = WarmBatch();
  frame_ = WarmBatch();
  worker_ = std::move(worker);
}

PreferenceStore::~PreferenceStore() {
  if (!worker_) return;
  Flush();
  EndFrame();
  {
    std::lock_guard lock(worker_->mu);
    worker_->stop = true;
    worker_->kick = true; // a last attempt now, even when it had given up
  }
  if constexpr (!kThreadsAvailable) {
    if (worker_->ServeRound() && worker_->inflight) worker_->LogUnsaved();
    worker_->db.Close();
    return;
  }
  worker_->workCv.notify_one();
  worker_->thread.join();
}

bool PreferenceStore::persistent() const { return worker_ && worker_->writable.load(std::memory_order_acquire); }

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

bool PreferenceStore::HoldsInt(std::string_view key) const {
  const auto it = cache_.find(key);
  return it != cache_.end() && it->second.kind == Kind::Int;
}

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
  if (pending_->empty()) return issued_;
  pending_->ticket = ++issued_;
  // Sealed into the frame's transaction; the frame's first flush moves the batch over whole.
  if (frame_->empty()) {
    std::swap(frame_, pending_);
  } else {
    frame_->Append(*pending_);
    pending_->Clear();
  }
  return issued_;
}

void PreferenceStore::EndFrame() {
  if (!worker_ || frame_->empty()) return;
  Worker& w = *worker_;
  bool wake = false;
  {
    std::lock_guard lock(w.mu);
    if (!w.queue.empty()) {
      // The store thread has not picked up the last frame yet: ride along with it. Copying a
      // few changes beats a new batch per frame, and the queue stays one batch long however far
      // behind the disk is.
      w.queue.back()->Append(*frame_);
      frame_->Clear();
    } else {
      w.queue.push_back(std::move(frame_));
      if (!w.spare.empty()) {
        frame_ = std::move(w.spare.back());
        w.spare.pop_back();
      }
    }
    wake = w.idle;
  }
  w.handovers.fetch_add(1, std::memory_order_release);
  // Only when every spare is still out with the store thread.
  if (!frame_) frame_ = WarmBatch();
  if constexpr (!kThreadsAvailable) w.ServeRound();
  if (wake) w.workCv.notify_one();
}

void PreferenceStore::WaitDurable() {
  if (!worker_) return;
  EndFrame();
  Worker& w = *worker_;
  const uint64_t target = issued_;
  if constexpr (!kThreadsAvailable) {
    // EndFrame has made its attempt; one more now for what is still failing, with its outcome.
    if (w.durable.load(std::memory_order_relaxed) < target) {
      w.kick = true;
      w.ServeRound();
    }
    return;
  }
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
