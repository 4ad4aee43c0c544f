/*
 * Keeps one atomic answer fresh by calling the probe on a timer, on a helper thread where the
 * build has threads and inside Keep where it has not.
 */
#include "platform/device/ReachabilityWatch.h"

#include "platform/core/Threads.h"

#include <chrono>

namespace engine {

// The helper stops and is joined as the watch goes; the stop wakes its wait.
ReachabilityWatch::~ReachabilityWatch() {
  if (!helper_.joinable()) return;
  {
    // Set under the mutex, so the helper cannot miss the stop between testing the flag and
    // starting to wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  helper_.join();
}

void ReachabilityWatch::Refresh() { reachable_.store(probe_(), std::memory_order_relaxed); }

void ReachabilityWatch::Keep(double realtime) {
  if constexpr (kThreadsAvailable) {
    if (!helper_.joinable()) helper_ = std::thread([this] { Run(); });
  } else if (realtime >= nextLook_) {
    Refresh();
    nextLook_ = realtime + refreshSeconds_;
  }
}

void ReachabilityWatch::Run() {
  const auto pause = std::chrono::duration<double>(refreshSeconds_);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    Refresh();
    wake_.wait_for(lock, pause, [this] { return stopping_; });
  }
}

} // namespace engine
