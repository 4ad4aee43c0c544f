#pragma once
// TimedSequence: a component's resumable routine, as a C++20 coroutine.
//
//   engine::Sequence Blink(engine::Ref<Light> light) {
//     while (light) { light->enabled = !light->enabled; co_await engine::Wait(0.5f); }
//   }
//   StartSequence("Blink", Blink(light));
//
// Take a Ref, never a raw reference or pointer, for anything the sequence touches after a wait:
// the target may be destroyed while the sequence is parked, and the handle then reads empty.
//
// Every wait parks the sequence on the one SequenceScheduler of the engine; stopping a sequence
// destroys its whole chain of frames, nested ones included, in one place.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class SequenceScheduler;

// Names a started sequence; reads as not running once it has ended or been stopped.
struct SequenceHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool operator==(const SequenceHandle&) const = default;
};

namespace detail {
// Coroutine frames come from size-classed free lists, so starting a sequence rarely mallocs.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* p, std::size_t size);
} // namespace detail

class [[nodiscard]] Sequence {
public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation; // the awaiting parent, for a nested sequence
    SequenceScheduler* scheduler = nullptr;
    uint32_t rootSlot = 0;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
    static void operator delete(void* p, std::size_t size) { detail::FreeFrame(p, size); }
  };

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  // Hands the frame over to the scheduler (which then owns and frees it).
  Handle Release() { return std::exchange(h_, {}); }

  // `co_await Child()` runs a nested sequence to its end, inside the same started sequence.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().continuation = parent;
      child.promise().scheduler = parent.promise().scheduler;
      child.promise().rootSlot = parent.promise().rootSlot;
      return child;
    }
    void await_resume() const noexcept {}
  };
  NestedAwaiter operator co_await() & noexcept { return {h_}; }
  NestedAwaiter operator co_await() && noexcept { return {h_}; }

private:
  explicit Sequence(Handle h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

enum class WaitKind : uint8_t { Scaled, Real, NextFrame, EndOfFrame, PhysicsStep, Sequence };

namespace detail {
// Parks the started sequence that `h` belongs to until the wait is over.
void Park(Sequence::Handle h, WaitKind kind, double seconds, SequenceHandle target);

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  SequenceHandle target{};
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { Park(h, kind, seconds, target); }
  void await_resume() const noexcept {}
};
} // namespace detail

// Waits this many seconds of scaled game time (a frozen time scale holds it; 0 waits one frame).
inline detail::WaitAwaiter Wait(float seconds) { return {WaitKind::Scaled, seconds}; }
// Waits this many real seconds, whatever the time scale.
inline detail::WaitAwaiter WaitReal(float seconds) { return {WaitKind::Real, seconds}; }
// Resumes in the next frame's sequence phase.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame}; }
// Resumes at the end of this frame, after rendering.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
// Resumes after the next physics step (held while the time scale is 0).
inline detail::WaitAwaiter NextPhysicsStep() { return {WaitKind::PhysicsStep}; }
// Resumes once another started sequence has ended or was stopped.
inline detail::WaitAwaiter WaitFor(SequenceHandle other) { return {WaitKind::Sequence, 0, other}; }

} // namespace engine
