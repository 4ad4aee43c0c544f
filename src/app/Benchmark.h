#pragma once
// Frame times of a run, and `outpost --benchmark FILE`: a recording replayed as fast as the
// machine allows. Each frame's time and its split by kind of work (the engine's FrameTiming) are
// gathered here; a benchmark prints them as text, or as one JSON line with --report json, and a
// headless run's report carries the frame-time figures.

#include "platform/core/FrameTiming.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace outpost {

struct FrameTimeSummary {
  size_t frames = 0;
  double minMs = 0, p50Ms = 0, p99Ms = 0, maxMs = 0, meanMs = 0; // one frame
  std::array<double, engine::kFrameWorkKinds> workMs{};          // summed over the run, by kind of work
};

class FrameTimes {
public:
  explicit FrameTimes(size_t expectedFrames) { frameMs_.reserve(expectedFrames); }
  // After each frame: the frame the engine timed last.
  void Add(const engine::FrameTiming& timing);
  FrameTimeSummary Summary() const;

private:
  std::vector<double> frameMs_;
  std::array<double, engine::kFrameWorkKinds> workMs_{};
};

// {"min", "p50", "p99", "max", "mean"} in milliseconds.
nlohmann::json FrameTimesJson(const FrameTimeSummary& times);
// The process's peak resident memory so far, in kilobytes.
int64_t PeakRssKilobytes();

struct BenchmarkReport {
  std::string recording;
  std::string recordedBuild;
  size_t recordingFrames = 0; // frames in the recording: equal to times.frames in a whole run
  double wallMs = 0;          // the whole loop, frame to frame
  FrameTimeSummary times;
  std::string renderer; // "opengl" or "null"
  std::string stateHash;
};

void PrintBenchmark(std::ostream& out, const BenchmarkReport& report, bool json);

} // namespace outpost
