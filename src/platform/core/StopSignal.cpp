/*
 * Turns SIGINT and SIGTERM into a flag to poll: the handler just stores to a volatile
 * sig_atomic_t, which is permitted wherever the signal interrupts.
 */
#include "platform/core/StopSignal.h"

#include <csignal>

namespace engine {

namespace {
volatile std::sig_atomic_t gStopSignalled = 0;

extern "C" void OnStopSignal(int) { gStopSignalled = 1; }
} // namespace

void WatchStopSignals() {
#ifndef __EMSCRIPTEN__
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
#endif
}

bool stopSignalled() { return gStopSignalled != 0; }

} // namespace engine
