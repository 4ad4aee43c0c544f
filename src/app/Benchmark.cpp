/*
 * Gathers the timing of each frame, reduces it to a summary and prints that as JSON or as text.
 * Times arrive in seconds and are kept in milliseconds; the per-system figures are running totals,
 * and only the text report divides them by the frame count. A summary can be taken at any point,
 * since it works on a copy.
 */
#include "app/Benchmark.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>

namespace outpost {

namespace {
// The nearest-rank percentile of sorted frame times.
double Percentile(const std::vector<double>& sorted, double fraction) {
  // With 5 frames, 0.5 gives ceil(2.5) = rank 3, index 2, and 0.99 gives rank 5, the slowest. The
  // list must not be empty, or the clamp's upper bound falls below its lower one.
  const size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

nlohmann::json Json(const BenchmarkReport& r) {
  nlohmann::json work = nlohmann::json::object();
  for (size_t i = 0; i < engine::kFrameWorkKinds; ++i)
    work[std::string(engine::kFrameWorkNames[i])] = r.times.workMs[i];
  return {{"benchmark", r.recording},  {"recorded_build", r.recordedBuild},
          {"frames", r.times.frames},  {"recording_frames", r.recordingFrames},
          {"wall_ms", r.wallMs},       {"frame_ms", FrameTimesJson(r.times)},
          {"systems_ms", work},        {"renderer", r.renderer},
          {"state_hash", r.stateHash}, {"peak_rss_kb", PeakRssKilobytes()}};
}

void Text(std::ostream& out, const BenchmarkReport& r) {
  const FrameTimeSummary& t = r.times;
  const double seconds = r.wallMs / 1000;
  out << fmt::format("benchmark {}: {} frames of {} in {:.3f} s ({:.1f} frames a second, {} renderer)\n", r.recording,
                     t.frames, r.recordingFrames, seconds, seconds > 0 ? static_cast<double>(t.frames) / seconds : 0.0,
                     r.renderer);
  out << fmt::format("frame time: min {:.3f} ms, p50 {:.3f} ms, p99 {:.3f} ms, max {:.3f} ms\n", t.minMs, t.p50Ms,
                     t.p99Ms, t.maxMs);
  // Shares are of the summed system work, not of the frame time, so they come to about 100% even
  // when frames hold other time.
  const double total = std::accumulate(t.workMs.begin(), t.workMs.end(), 0.0);
  out << "by system (ms a frame, share):";
  for (size_t i = 0; i < engine::kFrameWorkKinds; ++i)
    out << fmt::format(" {} {:.3f} ({:.0f}%)", engine::kFrameWorkNames[i],
                       t.frames ? t.workMs[i] / static_cast<double>(t.frames) : 0.0,
                       total > 0 ? 100 * t.workMs[i] / total : 0.0);
  out << "\n";
}
} // namespace

void FrameTimes::Add(const engine::FrameTiming& timing) {
  frameMs_.push_back(timing.frameSeconds() * 1000);
  // The index doubles as the enum value, so kFrameWorkNames must keep the enum's order.
  for (size_t i = 0; i < engine::kFrameWorkKinds; ++i)
    workMs_[i] += timing.Seconds(static_cast<engine::FrameWork>(i)) * 1000;
}

FrameTimeSummary FrameTimes::Summary() const {
  FrameTimeSummary s;
  s.frames = frameMs_.size();
  s.workMs = workMs_;
  // Without frames the remaining fields keep their defaults; front() and the mean's division need
  // at least one.
  if (frameMs_.empty()) return s;
  std::vector<double> sorted = frameMs_;
  std::sort(sorted.begin(), sorted.end());
  s.minMs = sorted.front();
  s.maxMs = sorted.back();
  s.p50Ms = Percentile(sorted, 0.5);
  s.p99Ms = Percentile(sorted, 0.99);
  s.meanMs = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
  return s;
}

nlohmann::json FrameTimesJson(const FrameTimeSummary& t) {
  return {{"min", t.minMs}, {"p50", t.p50Ms}, {"p99", t.p99Ms}, {"max", t.maxMs}, {"mean", t.meanMs}};
}

int64_t PeakRssKilobytes() {
  // Linux gives ru_maxrss in kilobytes, as the peak over the whole process, setup included; a
  // failed call reports 0.
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? static_cast<int64_t>(usage.ru_maxrss) : 0;
}

void PrintBenchmark(std::ostream& out, const BenchmarkReport& report, bool json) {
  if (json)
    out << Json(report).dump() << std::endl;
  else
    Text(out, report);
}

} // namespace outpost
