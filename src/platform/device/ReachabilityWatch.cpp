#include "platform/device/ReachabilityWatch.h"

#include "platform/core/Threads.h"

#include <chrono>

namespace engine {

void ReachabilityWatch::Refresh() { reachable_.store(probe_(), std::memory_order_relaxed); }

void ReachabilityWatch::Keep(double realtime) {
  if constexpr (kThreadsAvailable) {
    if (!helper_.joinable()) helper_ = std::jthread([this](std::stop_token stop) { Run(stop); });
  } else if (realtime >= nextLook_) {
    Refresh();
    nextLook_ = realtime + refreshSeconds_;
  }
}

// The helper stops (and is joined) as the watch goes: the stop request wakes its wait.
void ReachabilityWatch::Run(std::stop_token stop) {
  const auto pause = std::chrono::duration<double>(refreshSeconds_);
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    Refresh();
    wake_.wait_for(lock, stop, pause, [] { return false; });
  }
}

} // namespace engine
