// Mixer cost: one second of 48 kHz stereo with 32 voices playing, resampled from 44.1 kHz, half
// of them 3-D. The "realtime_share" counter is mixing time per second of audio (0.01 = 1%).
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

static void BM_Mixer_32Voices(benchmark::State& state) {
  engine::Engine engine;
  auto& audio = engine.AddSystem<engine::AudioSystem>(engine, engine::AudioOptions{.proceduralClips = false});
  std::vector<float> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * std::sin(0.05f * static_cast<float>(i));
  const auto clip = engine::MakeClip("tone", 44100, 1, std::move(tone));
  for (int v = 0; v < 32; ++v) {
    auto* source = engine.CreateObject("Voice")->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->pitch = 0.9f + 0.01f * static_cast<float>(v);
    source->spatialBlend = v % 2 ? 1.f : 0.f;
    source->object().transform.SetPosition({static_cast<float>(v), 0, 5});
    source->Play();
  }
  for (auto _ : state) audio.Mix(48000);
  state.counters["voices"] = audio.activeVoices();
  state.counters["realtime_share"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mixer_32Voices)->Unit(benchmark::kMillisecond);
