#pragma once
// SIGINT and SIGTERM as a request to stop: the frame loop finishes its frame, the store is
// flushed and the process exits normally. Watch them before any library starts: SDL keeps a
// handler already set, where its own would queue a quit event that a headless run never reads.

namespace engine {

void WatchStopSignals();
bool stopSignalled();

} // namespace engine
