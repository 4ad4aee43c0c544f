#include "platform/audio/Mixer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A voice being heard keeps its place against a virtual one less than this much louder, so two
// voices of about the same loudness do not swap places every block.
constexpr float kHeardBonus = 1.25f;

struct StereoGain {
  float left, right;
};

float Rolloff(const AudioSource& s, float distance) {
  const float minD = std::max(s.minDistance, 1e-3f);
  const float maxD = std::max(s.maxDistance, minD);
  if (distance <= minD) return 1;
  if (s.rolloffMode == RolloffMode::Linear)
    return std::clamp((maxD - distance) / std::max(maxD - minD, 1e-3f), 0.f, 1.f);
  return minD / std::min(distance, maxD);
}

// The gains the source asks for now: volume, listener volume, 3-D roll-off and pan.
StereoGain TargetGains(const AudioSource& s, float volumeScale, const ListenerPose& l) {
  if (s.mute) return {0, 0};
  float gain = std::max(0.f, s.volume) * volumeScale * (s.ignoreListenerVolume ? 1.f : l.volume);
  const float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
  float pan = std::clamp(s.panStereo, -1.f, 1.f) * (1 - blend);
  if (blend > 0) {
    const glm::vec3 toSource = s.transform().position() - l.position;
    const float distance = glm::length(toSource);
    gain *= 1 - blend + blend * Rolloff(s, distance);
    if (distance > 1e-4f) pan += blend * glm::dot(toSource / distance, l.right);
  }
  pan = std::clamp(pan, -1.f, 1.f);
  return {gain * std::min(1.f, 1 - pan), gain * std::min(1.f, 1 + pan)};
}

} // namespace

bool Mixer::Rank::operator<(const Rank& o) const {
  if (flat != o.flat) return !flat;
  if (loudness != o.loudness) return loudness < o.loudness;
  return serial < o.serial;
}

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate),
      fadeFrames_(std::max(1, static_cast<int>(std::lround(kFadeSeconds * static_cast<float>(sampleRate))))),
      limiter_(sampleRate) {}

ObjectId Mixer::ObjectIdOf(const AudioSource& s) { return s.Id(); }

void Mixer::Release(Voice& v) {
  // A voice not heard (not started, held, or virtual) stops at once; a heard one fades out.
  if (!v.started || v.held || !Heard(v)) {
    v = Voice{};
    return;
  }
  v.released = true;
  v.fadeLeft = fadeFrames_;
}

bool Mixer::MakeRoomForClip(const Voice& incoming) {
  if (incoming.loop) return true; // a bed plays on; many of one loop cost only real voices
  Voice* quietest = nullptr;
  int instances = 0;
  for (auto& v : voices_) {
    if (!v.active || v.released || v.loop || v.clip != incoming.clip) continue;
    ++instances;
    if (!quietest || RankOf(v) < RankOf(*quietest)) quietest = &v;
  }
  if (instances < kMaxClipInstances) return true;
  if (RankOf(incoming) < RankOf(*quietest)) return false; // quieter than every one playing
  Release(*quietest);
  return true;
}

Mixer::Voice* Mixer::FreeVoice(const Voice& incoming) {
  Voice* weakest = nullptr;
  for (auto& v : voices_) {
    if (!v.active) return &v;
    if (v.main && !v.released) continue; // main clips keep their voices
    // A voice already fading out is the first to go, then the lowest ranked one-shot.
    if (!weakest || (v.released && !weakest->released) ||
        (v.released == weakest->released && RankOf(v) < RankOf(*weakest)))
      weakest = &v;
  }
  if (!weakest) {
    log::Warn("audio: all {} voices hold main clips; a sound is dropped", kMaxVoices);
    return nullptr;
  }
  if (!weakest->released && RankOf(incoming) < RankOf(*weakest)) {
    log::Debug("audio: all {} voices busy with louder sounds; a quiet one is not started", kMaxVoices);
    return nullptr;
  }
  log::Debug("audio: all {} voices busy; the quietest one-shot gives way", kMaxVoices);
  return weakest;
}

void Mixer::Start(AudioSource& source, const AudioClipPtr& clip, int64_t startFrame, float volumeScale, bool main) {
  if (!clip || clip->frames() == 0) return;
  if (main)
    for (auto& v : voices_)
      if (Owns(v, source) && v.main) v = Voice{};
  Voice incoming;
  incoming.clip = clip;
  incoming.source = &source;
  incoming.sourceId = source.Id();
  incoming.startFrame = startFrame;
  incoming.serial = nextSerial_++;
  incoming.volumeScale = volumeScale;
  incoming.main = main;
  incoming.active = true;
  Refresh(incoming, listener_);
  if (!MakeRoomForClip(incoming)) return;
  if (Voice* v = FreeVoice(incoming)) *v = std::move(incoming);
}

void Mixer::StopAll(const AudioSource& source) {
  for (auto& v : voices_)
    if (Owns(v, source)) v = Voice{};
}

void Mixer::SetPaused(const AudioSource& source, bool paused) {
  for (auto& v : voices_)
    if (Owns(v, source)) v.paused = paused;
}

bool Mixer::IsPlaying(const AudioSource& source) const {
  for (auto& v : voices_)
    if (Owns(v, source) && !v.paused) return true;
  return false;
}

float Mixer::MainTime(const AudioSource& source) const {
  for (auto& v : voices_)
    if (Owns(v, source) && v.main) return static_cast<float>(v.position / v.clip->sampleRate);
  return 0;
}

int Mixer::activeVoices() const {
  int n = 0;
  for (auto& v : voices_) n += v.active && !v.released ? 1 : 0;
  return n;
}

void Mixer::Refresh(Voice& v, const ListenerPose& listener) {
  const AudioSource& s = *v.source;
  const StereoGain target = TargetGains(s, v.volumeScale, listener);
  v.targetLeft = target.left;
  v.targetRight = target.right;
  v.audibility = std::max(target.left, target.right);
  v.step = static_cast<double>(v.clip->sampleRate) / sampleRate_ * std::max(0.f, s.pitch);
  v.loop = v.main && s.loop;
  v.flat = s.spatialBlend <= 0;
  v.held = v.paused || (listener.paused && !s.ignoreListenerPause);
}

void Mixer::ChooseRealVoices(int candidates) {
  if (candidates <= kMaxRealVoices) return;
  auto louder = [&](uint8_t a, uint8_t b) {
    const Voice &va = voices_[a], &vb = voices_[b];
    Rank ra = RankOf(va), rb = RankOf(vb);
    if (Heard(va)) ra.loudness *= kHeardBonus;
    if (Heard(vb)) rb.loudness *= kHeardBonus;
    return rb < ra;
  };
  const auto first = ranked_.begin(), last = first + candidates;
  std::nth_element(first, first + kMaxRealVoices, last, louder);
  // The rest go virtual: silent by the end of this block, their clocks still running.
  for (auto it = first + kMaxRealVoices; it != last; ++it) {
    Voice& v = voices_[*it];
    v.targetLeft = v.targetRight = 0;
  }
}

void Mixer::MixBlock(float* out, int frames, int64_t blockStart, const ListenerPose& listener) {
  for (; frames > kBlockFrames; frames -= kBlockFrames, out += 2 * kBlockFrames, blockStart += kBlockFrames)
    MixBlock(out, kBlockFrames, blockStart, listener);
  if (frames <= 0) return;
  listener_ = listener;
  const int64_t blockEnd = blockStart + frames;
  int candidates = 0;
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.active || v.released) continue; // a voice giving way fades on its own, whatever its source does
    if (!ObjectDB::IsAlive(v.sourceId)) {
      v = Voice{}; // its source was destroyed: the sound goes with it
      continue;
    }
    Refresh(v, listener);
    if (!v.held && v.startFrame < blockEnd && v.audibility > 0)
      ranked_[static_cast<size_t>(candidates++)] = static_cast<uint8_t>(i);
  }
  ChooseRealVoices(candidates);
  realVoices_ = 0;
  for (auto& v : voices_)
    if (v.active) Render(v, out, frames, blockStart);
  limiter_.Process(out, frames);
}

void Mixer::Render(Voice& v, float* out, int frames, int64_t blockStart) {
  const int64_t blockEnd = blockStart + frames;
  if (v.held) {
    v.startFrame = std::max(v.startFrame, blockEnd); // a start that falls in the pause waits for its end
    return;
  }
  if (v.startFrame >= blockEnd) return;
  const int offset = static_cast<int>(std::max<int64_t>(0, v.startFrame - blockStart));
  if (!v.started) {
    // A new sound starts at its own gain, so its first sample is exactly where it was scheduled.
    v.gainLeft = v.targetLeft;
    v.gainRight = v.targetRight;
    v.started = true;
  }
  int span = frames - offset;
  float endLeft = v.targetLeft, endRight = v.targetRight;
  if (v.released) {
    // Giving way: down to silence along a straight line over the fade, however the blocks fall.
    span = std::min(span, v.fadeLeft);
    const float keep = 1 - static_cast<float>(span) / static_cast<float>(v.fadeLeft);
    endLeft = v.gainLeft * keep;
    endRight = v.gainRight * keep;
    v.fadeLeft -= span;
  }
  const float n = static_cast<float>(span);
  const mix::Ramp ramp{v.gainLeft, v.gainRight, (endLeft - v.gainLeft) / n, (endRight - v.gainRight) / n};
  // A voice heard at neither end of the block only moves on through its clip.
  const bool silent = !Heard(v) && endLeft == 0 && endRight == 0;
  const bool playing = silent ? Skip(v, span) : Play(v, out + 2 * offset, span, ramp);
  realVoices_ += silent ? 0 : 1;
  v.gainLeft = endLeft;
  v.gainRight = endRight;
  if (!playing || (v.released && v.fadeLeft == 0)) v = Voice{};
}

bool Mixer::Play(Voice& v, float* out, int frames, mix::Ramp ramp) {
  const AudioClip& clip = *v.clip;
  const double length = static_cast<double>(clip.frames());
  double pos = v.position;
  for (int done = 0; done < frames;) {
    if (pos >= length) {
      if (!v.loop) return false;
      pos = std::fmod(pos, length);
    }
    const int run = std::min(frames - done, mix::FramesBefore(pos, length, v.step));
    const float* src = Fetch(clip, pos, v.step, run, v.loop);
    if (clip.channels == 2)
      mix::AddStereo(src, out + 2 * done, run, ramp);
    else
      mix::AddMono(src, out + 2 * done, run, ramp);
    ramp = ramp.After(run);
    pos += static_cast<double>(run) * v.step;
    done += run;
  }
  v.position = pos;
  return true;
}

bool Mixer::Skip(Voice& v, int frames) const {
  const double length = static_cast<double>(v.clip->frames());
  v.position += static_cast<double>(frames) * v.step;
  if (v.position < length) return true;
  if (!v.loop) return false;
  v.position = std::fmod(v.position, length);
  return true;
}

const float* Mixer::Fetch(const AudioClip& clip, double pos, double step, int frames, bool loop) {
  // At the mixer's rate and on a sample, the clip is read as it is.
  if (step == 1 && pos == std::floor(pos)) return clip.samples.data() + clip.channels * static_cast<int64_t>(pos);
  mix::Resample(clip.samples.data(), clip.channels, clip.frames(), loop, pos, step, frames, scratch_.data());
  return scratch_.data();
}

} // namespace engine
