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
