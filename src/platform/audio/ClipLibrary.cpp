/*
 * Synthesises the game's sounds in code and keeps them by name, alongside clips loaded from WAV
 * files. Small generators shape tones and filtered noise one sample at a time through Render,
 * Sequence layers the results, and Seamless closes loops. Synthesise limits each sound's peak and
 * files it as a mono clip. MakeProcedural does that once per process, converts the set once for
 * each mixer rate, and returns a copy of the converted library.
 */
#include "platform/audio/ClipLibrary.h"

#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <numbers>
#include <set>
#include <vector>

namespace engine {

namespace {

constexpr int kShotRate = 44100; // one-shots
constexpr int kLoopRate = 22050; // ambiences: soft content, half the memory
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// A deterministic noise source, so the library is the same on every run.
class Noise {
public:
  // A state of 0 would stay 0 through every shift and xor, so seed 0 becomes 1.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing the 32-bit state by 2^31 gives 0..2, and subtracting 1 centres it on -1..1.
    return static_cast<float>(state_) / 2147483648.f - 1.f;
  }

private:
  uint32_t state_;
};

// One-pole filter that moves `state` part of the way to each input. Each sound needs its own,
// since the state carries over between samples.
struct LowPass {
  float state = 0;
  float Run(float x, float cutoff, int rate) {
    // The cutoff may change on every call, which lets a sound darken as it fades. At 900 Hz and a
    // rate of 44100, a is about 0.12, so each sample closes 12% of the gap.
    const float a = 1 - std::exp(-kTau * cutoff / rate);
    return state += a * (x - state);
  }
};

// Rises in a straight line to 1 over `attack`, then falls exponentially: `decay` seconds after the
// peak it is at about 0.37.
float Envelope(float t, float attack, float decay) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); }

using Samples = std::vector<float>;

// Fills `seconds` of samples at `rate` from fn(t, i).
Samples Render(int rate, float seconds, const std::function<float(float, size_t)>& fn) {
  Samples out(static_cast<size_t>(rate * seconds));
  // Called once per sample in rising order, which the generators rely on because their phase,
  // noise and filter state advance with each call.
  for (size_t i = 0; i < out.size(); ++i) out[i] = fn(static_cast<float>(i) / rate, i);
  return out;
}

// A pitched blip gliding from f0 to f1; `square` gives it a harder, more electronic edge.
Samples Blip(float f0, float f1, float seconds, float decay, float amp, bool square = false) {
  float phase = 0;
  return Render(kShotRate, seconds, [=](float t, size_t) mutable {
    // Phase is summed from the current pitch. Using sin(tau * f(t) * t) would glide twice as far:
    // 1800 to 1400 Hz would end at 1000.
    phase += kTau * (f0 + (f1 - f0) * t / seconds) / kShotRate;
    const float s = std::sin(phase);
    return amp * Envelope(t, 0.004f, decay) * (square ? (s >= 0 ? 0.6f : -0.6f) : s);
  });
}

// Blips one after another, `gap` seconds apart.
Samples Sequence(std::initializer_list<Samples> parts, float gap) {
  Samples out;
  size_t at = 0;
  for (const auto& p : parts) {
    // `gap` runs from start to start, so longer parts overlap and are summed. In the alert, a 0.15
    // s blip and a 0.12 s gap overlap for 0.03 s. The max keeps an earlier part that outlasts a
    // later one.
    out.resize(std::max(out.size(), at + p.size()));
    for (size_t i = 0; i < p.size(); ++i) out[at + i] += p[i];
    at += static_cast<size_t>(gap * kShotRate);
  }
  return out;
}

// A shot: a noise crack through a closing filter over a falling thump.
Samples Gunshot(float seconds, float crackCutoff, float thumpHz, float decay, float amp, uint32_t seed) {
  Noise noise(seed);
  LowPass lp;
  float phase = 0;
  return Render(kShotRate, seconds, [=](float t, size_t) mutable {
    const float env = Envelope(t, 0.001f, decay);
    // The filter closes as the shot fades: with crackCutoff 7000 it falls from 8050 Hz at the peak
    // towards 1050.
    const float crack = lp.Run(noise.Next(), crackCutoff * (0.15f + env), kShotRate);
    // The thump starts at three times thumpHz and sinks towards it. With thumpHz 0 the phase stays
    // 0 and only the noise is heard, as the melee swing uses it.
    phase += kTau * thumpHz * (1 + 2 * env) / kShotRate;
    return amp * env * (1.4f * crack + 0.6f * std::sin(phase) * Envelope(t, 0.001f, decay * 0.6f));
  });
}

Samples Explosion() {
  Noise noise(77);
  LowPass lp, rumble;
  return Render(kShotRate, 2.2f, [=](float t, size_t) mutable {
    const float env = Envelope(t, 0.005f, 0.45f);
    const float n = noise.Next();
    // Both filters take the same noise sample. The blast closes from 2620 Hz towards 120, while
    // the rumble stays at 90 Hz and is raised by 1.5 because so low a cutoff leaves little level.
    return 0.9f * env * (lp.Run(n, 2500 * env + 120, kShotRate) + 1.5f * rumble.Run(n, 90, kShotRate));
  });
}

// A voiced grunt: a buzzing tone through a soft filter, pitch falling.
Samples Voice(float f0, float f1, float seconds, float amp) {
  LowPass lp;
  float phase = 0;
  return Render(kShotRate, seconds, [=](float t, size_t) mutable {
    // Phase counts whole cycles here, not radians, so its fractional part gives the sawtooth
    // directly.
    phase += (f0 + (f1 - f0) * t / seconds) / kShotRate;
    const float saw = 2 * (phase - std::floor(phase)) - 1;
    // Half a sine over the whole length, so the voice starts and ends near silence without a
    // click.
    const float env = std::sin(std::numbers::pi_v<float> * std::min(1.f, t / seconds));
    return amp * env * lp.Run(saw, 900, kShotRate);
  });
}

// A mechanical click: a very short band of noise.
Samples Click(float amp, float cutoff, uint32_t seed) {
  Noise noise(seed);
  LowPass lp;
  return Render(kShotRate, 0.05f, [=](float t, size_t) mutable {
    const float n = noise.Next();
    // Subtracting the low-passed noise leaves what lies above the cutoff, so a higher cutoff gives
    // a thinner click.
    return amp * Envelope(t, 0.0005f, 0.006f) * (n - lp.Run(n, cutoff, kShotRate));
  });
}

Samples Footstep() {
  Noise noise(5);
  LowPass lp;
  return Render(kShotRate, 0.18f, [=](float t, size_t) mutable {
    // The 600 Hz filter removes most of the noise's level, and the factor 3 restores part of it.
    return 0.8f * Envelope(t, 0.003f, 0.03f) * lp.Run(noise.Next(), 600, kShotRate) * 3;
  });
}

// Blends the tail into the head so the loop has no seam.
Samples Seamless(Samples s, float fadeSeconds, int rate) {
  // At most half the sound, so the head and the tail being blended cannot overlap.
  const size_t fade = std::min(s.size() / 2, static_cast<size_t>(fadeSeconds * rate));
  const size_t n = s.size() - fade;
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / fade;
    // The new first sample is exactly s[n], the one that followed s[n - 1], which becomes the
    // last. The loop therefore runs on as the original did, then eases into the head. The result
    // is shorter by the fade: 8.25 s with a 0.25 s fade loops at 8 s.
    s[i] = s[i] * w + s[n + i] * (1 - w);
  }
  s.resize(n);
  return s;
}

// A slow minor progression (Am F C G), pad and bass, for the menus and levels.
Samples BackgroundMusic() {
  static constexpr float kChords[4][3] = {
      {220.f, 261.63f, 329.63f}, {174.61f, 220.f, 261.63f}, {196.f, 261.63f, 329.63f}, {196.f, 246.94f, 293.66f}};
  LowPass lp;
  return Seamless(Render(kLoopRate, 8.25f,
                         [=](float t, size_t) mutable {
                           // Two seconds per chord. The wrap matters after 8 s, where the tail
                           // must already play the first chord to blend into the head.
                           const int chord = static_cast<int>(t / 2) % 4;
                           const float inChord = std::fmod(t, 2.f);
                           float pad = 0;
                           for (float f : kChords[chord])
                             pad += std::sin(kTau * f * t) + 0.3f * std::sin(kTau * 2 * f * t);
                           // An octave below the chord's first note (220 gives 110 Hz), struck
                           // afresh every half second.
                           const float bass = std::sin(kTau * kChords[chord][0] * 0.5f * t) *
                                              Envelope(std::fmod(t, 0.5f), 0.01f, 0.18f);
                           // The pad swells from 0.6 at each chord change to 1 in mid-chord.
                           const float swell = 0.6f + 0.4f * std::sin(std::numbers::pi_v<float> * inChord / 2);
                           return 0.22f * (lp.Run(pad, 1200, kLoopRate) * 0.35f * swell + 0.6f * bass);
                         }),
                  0.25f, kLoopRate);
}

Samples AirRaid() {
  float phase = 0;
  return Seamless(Render(kLoopRate, 6.5f,
                         [=](float t, size_t) mutable {
                           // Sweeps between 220 and 740 Hz once in 6 s. The render is 6.5 s and
                           // loses 0.5 to the fade, so the loop holds one full sweep and the pitch
                           // meets itself at the seam.
                           phase += kTau * (480 + 260 * std::sin(kTau * t / 6)) / kLoopRate;
                           return 0.35f * (std::sin(phase) + 0.3f * std::sin(2 * phase) + 0.15f * std::sin(3 * phase));
                         }),
                  0.5f, kLoopRate);
}

Samples Howling() {
  Noise noise(11);
  LowPass wind;
  float phase = 0;
  return Seamless(Render(kLoopRate, 8.5f,
                         [=](float t, size_t) mutable {
                           const float gust = 0.5f + 0.5f * std::sin(kTau * t / 4.25f);
                           // The gust drives both level and cutoff (300 to 800 Hz), so stronger
                           // wind is also brighter.
                           float s = 0.5f * gust * wind.Run(noise.Next(), 300 + 500 * gust, kLoopRate);
                           if (t > 2 && t < 5) { // one howl, gliding up and down with a slow vibrato
                             // u runs from 0 to 1 over the howl. sin(pi * u) lifts the pitch from
                             // 420 to 700 Hz and back, and also fades the level to nothing at both
                             // ends. The howl stays clear of the blended half second.
                             const float u = (t - 2) / 3;
                             phase +=
                                 kTau *
                                 (420 + 280 * std::sin(std::numbers::pi_v<float> * u) + 8 * std::sin(kTau * 5 * t)) /
                                 kLoopRate;
                             s += 0.3f * std::sin(std::numbers::pi_v<float> * u) * std::sin(phase);
                           }
                           return s;
                         }),
                  0.5f, kLoopRate);
}

Samples Barking() {
  Noise noise(23);
  LowPass lp;
  float phase = 0;
  return Render(kLoopRate, 5.f, [=](float t, size_t) mutable {
    // Barks start at 0, 0.4 and 0.8 s and last 0.16 s each. The 1.1 s limit comes before a fourth
    // at 1.2, and the fixed 1 afterwards falls in the silent branch. The sound begins and ends at
    // zero, so it can repeat without Seamless.
    const float local = t < 1.1f ? std::fmod(t, 0.4f) : 1.f; // three barks, then quiet
    if (local > 0.16f) return 0.f;
    phase += (320 - 500 * local) / kLoopRate;
    const float saw = 2 * (phase - std::floor(phase)) - 1;
    return 0.6f * Envelope(local, 0.01f, 0.05f) * lp.Run(saw + 0.4f * noise.Next(), 1400, kLoopRate);
  });
}

Samples Rain() {
  Noise noise(31), drops(37);
  LowPass lp;
  return Seamless(Render(kLoopRate, 4.5f,
                         [=](float, size_t) mutable {
                           const float n = noise.Next();
                           const float hiss = n - lp.Run(n, 1500, kLoopRate);
                           // Noise spans -1..1, so about 0.035% of samples pass, or some eight
                           // drops a second at 22050 Hz. A separate generator keeps the drops from
                           // falling on peaks of the hiss.
                           const float drop = drops.Next() > 0.9993f ? 0.5f : 0.f;
                           return 0.22f * hiss + drop;
                         }),
                  0.5f, kLoopRate);
}

// Scales a sound down to a safe peak, so loud layers never clip in the mixer.
Samples Limit(Samples s, float maxPeak = 0.9f) {
  float peak = 0;
  for (float x : s) peak = std::max(peak, std::fabs(x));
  // Quieter sounds keep their level. A peak of 1.2 scales every sample by 0.75, which keeps the
  // waveform's shape where clamping would flatten it.
  if (peak > maxPeak)
    for (float& x : s) x *= maxPeak / peak;
  return s;
}

ClipLibrary Synthesise() {
  namespace n = clipnames;
  ClipLibrary lib;
  // `rate` must match the rate the samples were rendered at. Leaving out kLoopRate for an ambience
  // would play it at double speed, an octave high.
  auto add = [&](const char* name, Samples s, int rate = kShotRate) {
    lib.Add(MakeClip(name, rate, 1, Limit(std::move(s))));
  };
  add(n::kUiClick, Blip(1800, 1400, 0.06f, 0.012f, 0.5f));
  add(n::kUiPopUp, Blip(500, 1100, 0.18f, 0.06f, 0.5f));
  add(n::kAlert,
      Sequence({Blip(880, 880, 0.15f, 0.05f, 0.5f, true), Blip(1320, 1320, 0.2f, 0.07f, 0.5f, true)}, 0.12f));
  add(n::kEnemyAlert,
      Sequence({Blip(300, 520, 0.22f, 0.08f, 0.6f, true), Blip(300, 520, 0.22f, 0.08f, 0.6f, true)}, 0.16f));
  add(n::kPickUpInjection, Sequence({Blip(660, 990, 0.12f, 0.05f, 0.5f), Blip(990, 1320, 0.16f, 0.06f, 0.5f)}, 0.08f));
  add(n::kPickUpDrink, Sequence({Blip(400, 600, 0.1f, 0.04f, 0.5f), Blip(600, 800, 0.1f, 0.04f, 0.5f),
                                 Blip(800, 1000, 0.14f, 0.05f, 0.5f)},
                                0.07f));
  add(n::kPickUpWeapon, Sequence({Click(0.8f, 900, 3), Blip(700, 1400, 0.15f, 0.05f, 0.45f)}, 0.05f));
  add(n::kTyping, Click(0.45f, 2500, 9));
  add(n::kCounter, Blip(2200, 2200, 0.04f, 0.01f, 0.3f, true));
  add(n::kGunshotPistol, Gunshot(0.35f, 7000, 140, 0.05f, 0.9f, 101));
  add(n::kGunshotRifle, Gunshot(0.45f, 9000, 110, 0.07f, 0.95f, 102));
  add(n::kGunshotSmg, Gunshot(0.25f, 8000, 160, 0.04f, 0.85f, 103));
  add(n::kGunshotMachineGun, Gunshot(0.5f, 8500, 95, 0.08f, 0.95f, 104));
  add(n::kGunshotShotgun, Gunshot(0.7f, 5000, 80, 0.12f, 1.f, 105));
  add(n::kGunshotSniper, Gunshot(0.9f, 11000, 70, 0.14f, 1.f, 106));
  add(n::kGunshotMinigun, Gunshot(0.18f, 8000, 180, 0.03f, 0.8f, 107));
  add(n::kGunshotLauncher, Gunshot(0.6f, 2500, 60, 0.1f, 0.9f, 108));
  add(n::kMeleeSwing, Gunshot(0.25f, 1500, 0, 0.08f, 0.5f, 109));
  add(n::kGrenadePull, Sequence({Click(0.7f, 2000, 11), Click(0.5f, 3000, 12)}, 0.12f));
  add(n::kReload, Sequence({Click(0.8f, 1200, 13), Click(0.9f, 800, 14)}, 0.35f));
  add(n::kReloadLast, Sequence({Click(0.8f, 1200, 15), Click(0.9f, 800, 16), Click(1.f, 600, 17)}, 0.25f));
  add(n::kWeaponReady, Sequence({Click(0.6f, 1500, 18), Click(0.7f, 900, 19)}, 0.1f));
  add(n::kEmptyClick, Click(0.7f, 3000, 20));
  add(n::kFootstep, Footstep());
  add(n::kPainLittle, Voice(220, 160, 0.25f, 0.6f));
  add(n::kPainBig, Voice(260, 130, 0.45f, 0.75f));
  add(n::kDeath, Voice(240, 70, 1.1f, 0.8f));
  // Enemy voices, lower than the player's: a two-syllable shout, a jeering taunt, a dying cry.
  add(n::kEnemyShout, Sequence({Voice(170, 210, 0.18f, 0.8f), Voice(210, 150, 0.3f, 0.8f)}, 0.05f));
  add(n::kEnemyTaunt,
      Sequence({Voice(150, 190, 0.15f, 0.7f), Voice(190, 140, 0.15f, 0.7f), Voice(160, 120, 0.3f, 0.7f)}, 0.06f));
  add(n::kEnemyDeath, Voice(180, 55, 0.9f, 0.85f));
  add(n::kHeadShot, Sequence({Click(1.f, 500, 21), Blip(1500, 700, 0.2f, 0.06f, 0.5f)}, 0.02f));
  add(n::kHitMarker, Blip(2600, 2400, 0.05f, 0.01f, 0.4f, true));
  add(n::kBulletTimeEnter, Blip(700, 140, 0.7f, 0.3f, 0.5f));
  add(n::kBulletTimeExit, Blip(140, 700, 0.5f, 0.2f, 0.45f));
  add(n::kExplosion, Explosion());
  add(n::kShell, Blip(4200, 3900, 0.12f, 0.03f, 0.3f));
  add(n::kBackground, BackgroundMusic(), kLoopRate);
  add(n::kAirRaid, AirRaid(), kLoopRate);
  add(n::kHowling, Howling(), kLoopRate);
  add(n::kBarking, Barking(), kLoopRate);
  add(n::kRain, Rain(), kLoopRate);
  return lib;
}

} // namespace

ClipLibrary ClipLibrary::MakeProcedural(int mixRate) {
  // The clips are immutable and the same every time, so one process makes them once.
  static const ClipLibrary made = Synthesise();
  // Without a usable mixer rate the clips are returned at the rates they were made at.
  if (mixRate <= 0) return made;
  static std::mutex converting;
  static std::map<int, ClipLibrary> atRate;
  // The language already guards the making of `made`, but the map needs this lock. It is held
  // until the returned copy is complete.
  const std::lock_guard lock(converting);
  auto [it, fresh] = atRate.try_emplace(mixRate);
  // Only the first request for a rate converts. Names with the loop prefix are read with their
  // last frame leading into the first, so the conversion opens no seam.
  if (fresh)
    for (const auto& [name, clip] : made.clips_)
      it->second.Add(AtRate(clip, mixRate, name.starts_with(clipnames::kLoopPrefix)));
  return it->second;
}

AudioClipPtr ClipLibrary::Get(std::string_view name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  // Shared by all libraries in the process, so a sound asked for every frame logs its missing name
  // once.
  static std::set<std::string, std::less<>> warned;
  if (warned.emplace(name).second) log::Warn("audio: no clip named \"{}\"", name);
  return nullptr;
}

void ClipLibrary::Add(AudioClipPtr clip) {
  // A clip of the same name is replaced and null is ignored. std::move is only a cast here: the
  // pointer is taken inside the assignment, after clip->name has chosen the entry.
  if (clip) clips_[clip->name] = std::move(clip);
}

bool ClipLibrary::LoadWav(const std::filesystem::path& path) {
  std::string error;
  AudioClipPtr clip = ReadWav(path, &error);
  if (!clip) {
    log::Error("audio: {}", error);
    return false;
  }
  // Filed under the name ReadWav gave it and not passed through AtRate. A failed read returns
  // earlier and leaves the library unchanged.
  Add(std::move(clip));
  return true;
}

} // namespace engine
