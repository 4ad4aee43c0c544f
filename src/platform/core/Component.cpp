/*
 * Forwards a component's requests to the engine that owns its object. Enabling goes through the
 * engine's refresh, while sequences and scheduled calls both become routines in one scheduler,
 * told apart by their kind. The component must already be attached, since the engine is reached
 * through its object.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
// The callback is taken by value so that it lives in the coroutine across the wait.
Sequence CallOnce(float delay, std::function<void()> fn) {
  co_await Wait(delay);
  fn();
}

// Has no end of its own: it runs until the scheduler stops it. The next interval starts after the
// callback returns.
Sequence CallRepeating(float delay, float interval, std::function<void()> fn) {
  co_await Wait(delay);
  for (;;) {
    fn();
    co_await Wait(interval);
  }
}
} // namespace

// Releasing the id is what lets the engine's queues notice that a stored pointer is no longer
// usable.
Component::~Component() { ObjectDB::Release(id_); }

Transform& Component::transform() const { return object_->transform; }

Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  engine().RefreshComponent(*this);
}

SequenceHandle Component::StartSequence(std::string_view name, Sequence seq) {
  // An inactive object would have had its sequences stopped, so none may start there; the caller
  // gets an empty handle.
  if (destroyed_ || !object_->activeInHierarchy() || !object_->scene().running()) {
    log::Warn("sequence '{}' not started: '{}' is inactive", name, object_->name());
    return {};
  }
  return engine().sequences().Start(this, name, RoutineKind::Sequence, std::move(seq));
}

void Component::StopSequence(std::string_view name) {
  engine().sequences().StopOwned(*this, RoutineKind::Sequence, name, false);
}

void Component::StopSequence(SequenceHandle handle) { engine().sequences().Stop(handle); }

void Component::StopAllSequences() { engine().sequences().StopOwned(*this, RoutineKind::Sequence); }

bool Component::IsSequenceRunning(std::string_view name) const {
  return engine().sequences().IsRunning(*this, RoutineKind::Sequence, name);
}

bool Component::IsSequenceRunning(SequenceHandle handle) const { return engine().sequences().IsRunning(handle); }

void Component::Schedule(std::string_view name, float delay, std::function<void()> fn) {
  // Unlike StartSequence, only destruction refuses the call; an inactive object may still
  // schedule.
  if (destroyed_) return;
  engine().sequences().Start(this, name, RoutineKind::ScheduledCall, CallOnce(delay, std::move(fn)));
}

void Component::ScheduleRepeating(std::string_view name, float delay, float interval, std::function<void()> fn) {
  if (destroyed_) return;
  engine().sequences().Start(this, name, RoutineKind::ScheduledCall, CallRepeating(delay, interval, std::move(fn)));
}

void Component::CancelScheduled(std::string_view name) {
  engine().sequences().StopOwned(*this, RoutineKind::ScheduledCall, name, false);
}

void Component::CancelAllScheduled() { engine().sequences().StopOwned(*this, RoutineKind::ScheduledCall); }

bool Component::IsScheduled(std::string_view name) const {
  return engine().sequences().IsRunning(*this, RoutineKind::ScheduledCall, name);
}

} // namespace engine
