// Mixer cost: one second of 48 kHz stereo with 32 voices playing, resampled from 44.1 kHz, half
// of them 3-D. The "realtime_share" counter is mixing time per second of audio (0.01 = 1%).
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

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

// A firefight as the mixer hears it, one game frame (1/60 s) an iteration: 48 fighters around
// the listener at 2-60 m, each firing one of four gunshots every 0.15 s (staggered), shells and
// footsteps among them, over the background and rain beds. More plays at once than the real
// voices and the clips' instance caps allow, so this is the voice management's cost too.
static void BM_Mixer_Busy(benchmark::State& state) {
  namespace names = engine::clipnames;
  engine::Engine engine;
  auto& audio = engine.AddSystem<engine::AudioSystem>(engine);
  const engine::ClipLibrary& clips = audio.clips();
  for (const char* bed : {names::kBackground, names::kRain}) {
    auto* source = engine.CreateObject("Bed")->AddComponent<engine::AudioSource>();
    source->clip = clips.Get(bed);
    source->loop = true;
    source->volume = 0.4f;
    source->Play();
  }
  const engine::AudioClipPtr sounds[] = {clips.Get(names::kGunshotRifle),  clips.Get(names::kGunshotSmg),
                                         clips.Get(names::kGunshotPistol), clips.Get(names::kGunshotMachineGun),
                                         clips.Get(names::kShell),         clips.Get(names::kFootstep)};
  constexpr int kFighters = 48;
  constexpr int kFramesPerShot = 9; // 0.15 s at 60 frames a second
  std::vector<engine::AudioSource*> fighters;
  for (int f = 0; f < kFighters; ++f) {
    auto* source = engine.CreateObject("Fighter")->AddComponent<engine::AudioSource>();
    source->spatialBlend = 1;
    source->minDistance = 2;
    source->maxDistance = 120;
    const float angle = 0.7f * static_cast<float>(f), distance = 2 + 58.f * static_cast<float>(f) / kFighters;
    source->object().transform.SetPosition({distance * std::cos(angle), 0, distance * std::sin(angle)});
    fighters.push_back(source);
  }
  const int framesPerTick = audio.sampleRate() / 60;
  int tick = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFighters; ++f)
      if ((tick + f) % kFramesPerShot == 0) {
        fighters[static_cast<size_t>(f)]->PlayOneShot(sounds[static_cast<size_t>(f) % 4]);
        fighters[static_cast<size_t>(f)]->PlayOneShot(sounds[4 + static_cast<size_t>(tick + f) % 2], 0.5f);
      }
    audio.Mix(framesPerTick);
    ++tick;
  }
  state.counters["voices"] = audio.activeVoices();
  state.counters["real_voices"] = audio.mixer().realVoices();
}
BENCHMARK(BM_Mixer_Busy)->Unit(benchmark::kMicrosecond);
