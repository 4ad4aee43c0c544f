#pragma once
// The one scheduler every started sequence and scheduled call parks on: one queue per kind of
// wait, one clock (the engine's Time), one cancellation path.

#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// What a started routine is: a sequence (stopped when its object is deactivated) or a
// scheduled call (kept while inactive, dropped only when its component is destroyed).
enum class RoutineKind : uint8_t { Sequence, ScheduledCall };

class SequenceScheduler {
public:
  explicit SequenceScheduler(const Time& time);
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Starts `seq` for `owner` and runs it at once up to its first wait.
  SequenceHandle Start(Component* owner, std::string_view name, RoutineKind kind, Sequence seq);
  // Stops one routine; its frames are freed now, or after its current step if it is running.
  void Stop(SequenceHandle handle);
  // Stops the owner's routines of one kind, or only those with this name when one is given.
  void StopOwned(Component& owner, RoutineKind kind, std::string_view name = {}, bool anyName = true);
  bool IsRunning(SequenceHandle handle) const;
  bool IsRunning(const Component& owner, RoutineKind kind, std::string_view name) const;
  size_t runningCount() const { return running_; }

  // Frame phases.
  void RunDue();         // next-frame waits, then scaled and real waits that are due
  void RunPhysicsStep(); // waits for the physics step
  void RunEndOfFrame();  // waits for the end of the frame

  // Called by the awaiters.
  void Park(uint32_t slot, std::coroutine_handle<> resumeAt, WaitKind kind, double seconds, SequenceHandle target);
  void MarkFinished(uint32_t slot);

private:
  struct Routine {
    uint32_t generation = 1;
    bool used = false;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    RoutineKind kind = RoutineKind::Sequence;
    uint32_t parkToken = 0;
    Component* owner = nullptr;
    std::string name;
    Sequence::Handle frame;
    std::coroutine_handle<> resumeAt;
  };
  struct Entry {
    double due = 0;
    uint64_t order = 0; // ties on `due` resume in the order they were parked
    uint64_t frame = 0; // parked in this frame: never resumed in the same frame's pass
    uint32_t slot = 0, generation = 0, token = 0;
    SequenceHandle target{};
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.order > b.order; }
  };

  void Resume(const Entry& e);
  void Finish(uint32_t slot);
  void RunQueue(std::vector<Entry>& queue);
  void RunHeap(std::vector<Entry>& heap, double now);
  void Push(std::vector<Entry>& heap, const Entry& e);
  bool Valid(const Entry& e) const;

  const Time& time_;
  std::vector<Routine> routines_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Entry> nextFrame_, endOfFrame_, physics_, scaled_, real_, waitingOnOthers_;
  std::vector<Entry> scratch_, deferred_;
  uint64_t order_ = 0;
  size_t running_ = 0;
};

} // namespace engine
