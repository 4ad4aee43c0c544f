#include "platform/audio/Mixer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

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

ObjectId Mixer::ObjectIdOf(const AudioSource& s) { return s.Id(); }

Mixer::Voice* Mixer::FreeVoice() {
  Voice* oldestOneShot = nullptr;
  for (auto& v : voices_) {
    if (!v.active) return &v;
    if (!v.main && (!oldestOneShot || v.serial < oldestOneShot->serial)) oldestOneShot = &v;
  }
  if (oldestOneShot)
    log::Debug("audio: all {} voices busy; the oldest one-shot gives way", kMaxVoices);
  else
    log::Warn("audio: all {} voices hold main clips; a sound is dropped", kMaxVoices);
  return oldestOneShot;
}

void Mixer::Start(AudioSource& source, const AudioClipPtr& clip, int64_t startFrame, float volumeScale, bool main) {
  if (!clip || clip->frames() == 0) return;
  if (main)
    for (auto& v : voices_)
      if (Owns(v, source) && v.main) v = Voice{};
  Voice* v = FreeVoice();
  if (!v) return;
  *v = Voice{};
  v->clip = clip;
  v->source = &source;
  v->sourceId = source.Id();
  v->startFrame = startFrame;
  v->serial = nextSerial_++;
  v->volumeScale = volumeScale;
  v->main = main;
  v->active = true;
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
  for (auto& v : voices_) n += v.active ? 1 : 0;
  return n;
}

void Mixer::MixBlock(float* out, int frames, int64_t blockStart, const ListenerPose& listener) {
  for (auto& v : voices_) {
    if (!v.active) continue;
    if (!ObjectDB::IsAlive(v.sourceId)) {
      v = Voice{}; // its source was destroyed: the sound goes with it
      continue;
    }
    Render(v, out, frames, blockStart, listener);
  }
  limiter_.Process(out, frames);
}

void Mixer::Render(Voice& v, float* out, int frames, int64_t blockStart, const ListenerPose& listener) {
  const AudioSource& s = *v.source;
  const int64_t blockEnd = blockStart + frames;
  if (v.paused || (listener.paused && !s.ignoreListenerPause)) {
    v.startFrame = std::max(v.startFrame, blockEnd); // a start that falls in the pause waits for its end
    return;
  }
  if (v.startFrame >= blockEnd) return;
  const int offset = static_cast<int>(std::max<int64_t>(0, v.startFrame - blockStart));

  const StereoGain target = TargetGains(s, v.volumeScale, listener);
  if (!v.started) {
    // A new sound starts at its own gain, so its first sample is exactly where it was scheduled.
    v.gainLeft = target.left;
    v.gainRight = target.right;
    v.started = true;
  }
  const AudioClip& clip = *v.clip;
  const float* data = clip.samples.data();
  const int64_t length = clip.frames();
  const bool stereo = clip.channels == 2;
  const bool loop = v.main && s.loop;
  const double step = static_cast<double>(clip.sampleRate) / sampleRate_ * std::max(0.f, s.pitch);
  const float span = static_cast<float>(frames - offset);
  const float stepLeft = (target.left - v.gainLeft) / span, stepRight = (target.right - v.gainRight) / span;
  float gainLeft = v.gainLeft, gainRight = v.gainRight;

  // A voice heard at neither end of the block only moves on through its clip.
  const bool silent = gainLeft == 0 && gainRight == 0 && target.left == 0 && target.right == 0;
  double pos = v.position;
  for (int i = offset; i < frames; ++i, pos += step) {
    if (pos >= static_cast<double>(length)) {
      if (!loop) {
        v = Voice{};
        return;
      }
      pos = std::fmod(pos, static_cast<double>(length));
    }
    if (silent) continue;
    const int64_t i0 = static_cast<int64_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i0));
    const int64_t i1 = i0 + 1 < length ? i0 + 1 : (loop ? 0 : -1);
    float left, right;
    if (stereo) {
      const float l1 = i1 >= 0 ? data[2 * i1] : 0.f, r1 = i1 >= 0 ? data[2 * i1 + 1] : 0.f;
      left = data[2 * i0] + (l1 - data[2 * i0]) * frac;
      right = data[2 * i0 + 1] + (r1 - data[2 * i0 + 1]) * frac;
    } else {
      const float x1 = i1 >= 0 ? data[i1] : 0.f;
      left = right = data[i0] + (x1 - data[i0]) * frac;
    }
    out[2 * i] += left * gainLeft;
    out[2 * i + 1] += right * gainRight;
    gainLeft += stepLeft;
    gainRight += stepRight;
  }
  v.position = pos;
  v.gainLeft = target.left;
  v.gainRight = target.right;
}

} // namespace engine
