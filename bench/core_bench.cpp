// Frame-loop and sequence costs of the headless engine.
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void OnFrame() override { angle += engine().time().deltaTime; }
};

engine::Sequence WaitLoop() {
  for (;;) co_await engine::Wait(0.1f);
}

struct Waiter : engine::Component {
  void OnFirstFrame() override { StartSequence("wait", WaitLoop()); }
};

// One headless frame with 10,000 active components, each doing trivial per-frame work.
void BM_FrameLoop_10k(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 10000; ++i) e.CreateObject("spinner")->AddComponent<Spinner>();
  e.RunFrames(10, 1.f / 60.f);
  for (auto _ : state) e.RunFrame(1.f / 60.f);
}
BENCHMARK(BM_FrameLoop_10k)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 running sequences, each waiting 0.1 s in a loop.
void BM_Sequences_10k(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 10000; ++i) e.CreateObject("waiter")->AddComponent<Waiter>();
  e.RunFrames(10, 1.f / 60.f);
  for (auto _ : state) e.RunFrame(1.f / 60.f);
  state.counters["running"] = static_cast<double>(e.sequences().runningCount());
}
BENCHMARK(BM_Sequences_10k)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The frame timing's cost: one change of the kind of work (one steady-clock read), as the engine
// makes a few dozen a frame; a frame is begun and ended around every 64 switches.
void BM_FrameTiming_Switch(benchmark::State& state) {
  engine::FrameTiming timing;
  timing.BeginFrame();
  int n = 0;
  for (auto _ : state) {
    timing.Switch(n & 1 ? engine::FrameWork::Physics : engine::FrameWork::Render);
    if (++n % 64 == 0) {
      timing.EndFrame();
      timing.BeginFrame();
    }
  }
  benchmark::DoNotOptimize(timing.frameSeconds());
}
BENCHMARK(BM_FrameTiming_Switch);

} // namespace
