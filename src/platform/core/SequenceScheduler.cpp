/*
 * Runs started sequences and decides when each parked one resumes. Start takes over the outer
 * coroutine frame and runs it at once to its first wait; a wait calls Park, which files an entry
 * in a queue or a time heap, and the Run methods later pass due entries to Resume. Entries are not
 * removed when a sequence stops: slot, generation and park token tell stale ones apart, and Valid
 * drops them. Finish is the one place where a started sequence is torn down, its slot freed and
 * its waiters woken. Frame memory comes from per-thread free lists.
 */
#include "platform/core/SequenceScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <array>

namespace engine {

namespace detail {
namespace {
// Frames are 64-byte classes up to 2 KiB; larger ones go to the heap.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 32;
// Lives inside the freed frame's own memory, so the lists need no storage of their own.
struct FreeBlock {
  FreeBlock* next;
};
// One set per thread, so no lock is needed; a frame joins the list of the thread that frees it.
thread_local std::array<FreeBlock*, kClasses> freeLists{};
} // namespace

void* AllocateFrame(std::size_t size) {
  // Rounds up to a class: 100 bytes gives class 2, a 128-byte block, and 2049 bytes gives 33,
  // which goes to the heap.
  const std::size_t cls = (size + kClassBytes - 1) / kClassBytes;
  if (cls == 0 || cls > kClasses) return ::operator new(size);
  if (FreeBlock* b = freeLists[cls - 1]) {
    freeLists[cls - 1] = b->next;
    return b;
  }
  return ::operator new(cls* kClassBytes);
}

void FreeFrame(void* p, std::size_t size) {
  // Must match the rounding in AllocateFrame, or a block would land in a list of the wrong size.
  const std::size_t cls = (size + kClassBytes - 1) / kClassBytes;
  if (cls == 0 || cls > kClasses) return ::operator delete(p);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = freeLists[cls - 1];
  freeLists[cls - 1] = b;
}

void Park(Sequence::Handle h, WaitKind kind, double seconds, SequenceHandle target) {
  auto& promise = h.promise();
  if (!promise.scheduler) {
    log::Error("a sequence waited without being started; it will never resume");
    return;
  }
  promise.scheduler->Park(promise.rootSlot, h, kind, seconds, target);
}
} // namespace detail

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // A nested sequence passes control straight to its parent. An outer one is only marked here;
  // Resume destroys its frame once control is back there.
  if (p.continuation) return p.continuation;
  if (p.scheduler) p.scheduler->MarkFinished(p.rootSlot);
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
  // A throwing step ends its whole started sequence; the awaiting parents never resume.
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error("sequence stopped by an exception: {}", e.what());
  } catch (...) {
    log::Error("sequence stopped by an unknown exception");
  }
  // With no continuation, the final suspend takes the MarkFinished path, so Resume tears down the
  // whole chain from the outer frame.
  continuation = {};
}

SequenceScheduler::SequenceScheduler(const Time& time) : time_(time) {
  for (auto* q : {&nextFrame_, &endOfFrame_, &physics_, &scaled_, &real_, &scratch_, &deferred_}) q->reserve(256);
}

SequenceScheduler::~SequenceScheduler() {
  // Only outer frames are destroyed here; nested ones go with the Sequence objects their parents
  // hold.
  for (auto& r : routines_)
    if (r.used && r.frame) r.frame.destroy();
}

SequenceHandle SequenceScheduler::Start(Component* owner, std::string_view name, RoutineKind kind, Sequence seq) {
  if (!seq.valid()) return {};
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(routines_.size());
    routines_.emplace_back();
  }
  Routine& r = routines_[slot];
  r.used = true;
  r.running = r.finished = r.stopRequested = false;
  r.kind = kind;
  r.owner = owner;
  r.name.assign(name);
  r.frame = seq.Release();
  r.resumeAt = r.frame;
  r.frame.promise().scheduler = this;
  r.frame.promise().rootSlot = slot;
  if (owner) owner->routines_.push_back(slot);
  ++running_;
  // Taken before the first step, which may grow routines_ and leave r dangling. That step may also
  // end the sequence, so the returned handle can already read as not running.
  const SequenceHandle handle{slot, r.generation};
  Resume(Entry{0, 0, 0, slot, r.generation, r.parkToken, {}});
  return handle;
}

// A reused slot fails on generation, and an entry from an earlier wait fails on the park token.
bool SequenceScheduler::Valid(const Entry& e) const {
  if (e.slot >= routines_.size()) return false;
  const Routine& r = routines_[e.slot];
  return r.used && r.generation == e.generation && r.parkToken == e.token && !r.stopRequested;
}

void SequenceScheduler::Resume(const Entry& e) {
  if (!Valid(e)) return;
  // While this is set, Stop only leaves a request, because a frame must not be destroyed in the
  // middle of its own step.
  routines_[e.slot].running = true;
  routines_[e.slot].resumeAt.resume();
  Routine& r = routines_[e.slot]; // the vector may have grown during the step
  r.running = false;
  if (r.finished || r.stopRequested) Finish(e.slot);
}

void SequenceScheduler::MarkFinished(uint32_t slot) { routines_[slot].finished = true; }

void SequenceScheduler::Park(uint32_t slot, std::coroutine_handle<> resumeAt, WaitKind kind, double seconds,
                             SequenceHandle target) {
  Routine& r = routines_[slot];
  // Already asked to stop during this step: file nothing, as Resume finishes it once the step
  // returns.
  if (r.stopRequested) return;
  r.resumeAt = resumeAt;
  // Raising the token makes any earlier entry of this sequence stale. The frame number lets
  // RunHeap hold the entry back until a later frame.
  const Entry e{0, order_++, time_.frameCount, slot, r.generation, ++r.parkToken, target};
  switch (kind) {
  case WaitKind::NextFrame:
    nextFrame_.push_back(e);
    break;
  case WaitKind::EndOfFrame:
    endOfFrame_.push_back(e);
    break;
  case WaitKind::PhysicsStep:
    physics_.push_back(e);
    break;
  case WaitKind::Scaled: {
    Entry s = e;
    // At time 10, a wait of 0.5 is due at 10.5; zero or a negative wait is due at 10 and still
    // takes a frame.
    s.due = time_.time + std::max(0.0, seconds);
    Push(scaled_, s);
    break;
  }
  case WaitKind::Real: {
    Entry s = e;
    s.due = time_.realtimeSinceStartup + std::max(0.0, seconds);
    Push(real_, s);
    break;
  }
  case WaitKind::Sequence:
    // Waiting on something already over resumes next frame: the waiter is told, never left hanging.
    (IsRunning(target) ? waitingOnOthers_ : nextFrame_).push_back(e);
    break;
  }
}

void SequenceScheduler::Push(std::vector<Entry>& heap, const Entry& e) {
  heap.push_back(e);
  std::push_heap(heap.begin(), heap.end(), Later{});
}

void SequenceScheduler::Finish(uint32_t slot) {
  Routine& r = routines_[slot];
  // Built before the generation moves on, since waiters hold the old one as their target.
  const SequenceHandle ended{slot, r.generation};
  if (r.frame) r.frame.destroy(); // frees nested frames too: the outer frame owns them
  r.frame = {};
  r.resumeAt = {};
  if (r.owner) {
    auto& owned = r.owner->routines_;
    owned.erase(std::find(owned.begin(), owned.end(), slot));
  }
  r.owner = nullptr;
  r.used = false;
  r.generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
  freeSlots_.push_back(slot);
  --running_;
  // Wake whoever waits on this one, whether it ended or was stopped.
  auto it = std::stable_partition(waitingOnOthers_.begin(), waitingOnOthers_.end(),
                                  [&](const Entry& w) { return w.target != ended; });
  nextFrame_.insert(nextFrame_.end(), it, waitingOnOthers_.end());
  waitingOnOthers_.erase(it, waitingOnOthers_.end());
}

void SequenceScheduler::Stop(SequenceHandle handle) {
  if (!IsRunning(handle)) return;
  Routine& r = routines_[handle.slot];
  r.stopRequested = true;
  if (!r.running) Finish(handle.slot); // a running one is finished after its current step
}

void SequenceScheduler::StopOwned(Component& owner, RoutineKind kind, std::string_view name, bool anyName) {
  // Finishing edits the owner's list, so walk a snapshot.
  const std::vector<uint32_t> owned = owner.routines_;
  for (uint32_t slot : owned) {
    const Routine& r = routines_[slot];
    if (r.kind == kind && (anyName || r.name == name)) Stop({slot, r.generation});
  }
}

// A sequence that was asked to stop reads as over at once, even while its last step is still
// running.
bool SequenceScheduler::IsRunning(SequenceHandle h) const {
  return h.generation != 0 && h.slot < routines_.size() && routines_[h.slot].used &&
         routines_[h.slot].generation == h.generation && !routines_[h.slot].stopRequested;
}

bool SequenceScheduler::IsRunning(const Component& owner, RoutineKind kind, std::string_view name) const {
  for (uint32_t slot : owner.routines_) {
    const Routine& r = routines_[slot];
    if (r.kind == kind && r.name == name && !r.stopRequested) return true;
  }
  return false;
}

void SequenceScheduler::RunQueue(std::vector<Entry>& queue) {
  // What parks while this queue runs waits for the next pass.
  scratch_.swap(queue);
  for (size_t i = 0; i < scratch_.size(); ++i) Resume(scratch_[i]);
  scratch_.clear();
}

void SequenceScheduler::RunHeap(std::vector<Entry>& heap, double now) {
  while (!heap.empty() && heap.front().due <= now) {
    // Copied out and removed before resuming, because the step may push new waits onto this same
    // heap.
    std::pop_heap(heap.begin(), heap.end(), Later{});
    const Entry e = heap.back();
    heap.pop_back();
    // Kept aside until the loop ends; pushed back at once, a due entry would come up again and the
    // loop would never end.
    if (e.frame == time_.frameCount)
      deferred_.push_back(e); // parked this frame: next frame at the soonest
    else
      Resume(e);
  }
  for (const Entry& e : deferred_) Push(heap, e);
  deferred_.clear();
}

// Next-frame waits go first. One that then parks with a zero wait reaches the scaled heap in this
// same pass, and RunHeap defers it.
void SequenceScheduler::RunDue() {
  RunQueue(nextFrame_);
  RunHeap(scaled_, time_.time);
  RunHeap(real_, time_.realtimeSinceStartup);
}

// A sequence that waits for physics again during this pass resumes in the next one.
void SequenceScheduler::RunPhysicsStep() { RunQueue(physics_); }

void SequenceScheduler::RunEndOfFrame() { RunQueue(endOfFrame_); }

} // namespace engine
