#pragma once
// Whether the host has a network interface up, looked at again every few seconds. Looking lists
// the host's interfaces (a system call and allocations), so a helper thread does it off the frame;
// a build without threads looks on the frame loop, on the same timer.

#include "platform/device/HostDevice.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {

class ReachabilityWatch {
public:
  using Probe = bool (*)();
  explicit ReachabilityWatch(double refreshSeconds, Probe probe = HostHasNetworkInterfaceUp)
      : refreshSeconds_(refreshSeconds), probe_(probe) {}
  ~ReachabilityWatch();
  ReachabilityWatch(const ReachabilityWatch&) = delete;
  ReachabilityWatch& operator=(const ReachabilityWatch&) = delete;

  bool reachable() const { return reachable_.load(std::memory_order_relaxed); }
  // Looks now, on the calling thread.
  void Refresh();
  // Once a frame while the answer is wanted: starts the helper, or looks when due without one.
  void Keep(double realtime);

private:
  void Run();

  const double refreshSeconds_;
  const Probe probe_;
  double nextLook_ = 0;
  std::atomic<bool> reachable_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false; // under mutex_
  std::thread helper_;
};

} // namespace engine
