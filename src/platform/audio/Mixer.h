#pragma once
// Mixer: a fixed pool of voices summed into stereo float blocks. Each voice plays one clip for
// one source (its main clip or a one-shot), resampled by linear interpolation, with gains taken
// from the source every block and ramped across the block so changes do not click. The sum goes
// through a limiter, so many loud voices at once never clip.

#include "platform/audio/AudioClip.h"
#include "platform/audio/Limiter.h"
#include "platform/core/ObjectDB.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

class AudioSource;

struct ListenerPose {
  glm::vec3 position{0};
  glm::vec3 right{1, 0, 0};
  float volume = 1;
  bool paused = false;
};

class Mixer {
public:
  static constexpr int kMaxVoices = 64;

  explicit Mixer(int sampleRate) : sampleRate_(sampleRate), limiter_(sampleRate) {}

  // Starts `clip` for `source` at mixer frame `startFrame` (the next block when it has passed).
  // A main voice replaces the source's earlier main voice.
  void Start(AudioSource& source, const AudioClipPtr& clip, int64_t startFrame, float volumeScale, bool main);
  void StopAll(const AudioSource& source);
  void SetPaused(const AudioSource& source, bool paused);
  bool IsPlaying(const AudioSource& source) const;
  // Seconds into the source's main clip, 0 when there is none.
  float MainTime(const AudioSource& source) const;
  int activeVoices() const;

  // Mixes `frames` frames (at most kBlockFrames) of every voice into `out` (stereo, interleaved,
  // zeroed by the caller) and limits the sum; `blockStart` is the mixer frame of out[0].
  static constexpr int kBlockFrames = 512;
  void MixBlock(float* out, int frames, int64_t blockStart, const ListenerPose& listener);

private:
  struct Voice {
    AudioClipPtr clip;
    AudioSource* source = nullptr;
    ObjectId sourceId;
    double position = 0; // in clip frames
    int64_t startFrame = 0;
    uint64_t serial = 0; // start order, to steal the oldest one-shot when the pool is full
    float volumeScale = 1;
    float gainLeft = 0, gainRight = 0; // at the end of the last block
    bool main = false;
    bool paused = false;
    bool active = false;
    bool started = false; // has played at least one frame (the ramp starts from its gains)
  };
  Voice* FreeVoice();
  bool Owns(const Voice& v, const AudioSource& s) const {
    return v.active && v.source == &s && v.sourceId == ObjectIdOf(s);
  }
  static ObjectId ObjectIdOf(const AudioSource& s);
  void Render(Voice& v, float* out, int frames, int64_t blockStart, const ListenerPose& listener);

  int sampleRate_;
  Limiter limiter_;
  uint64_t nextSerial_ = 1;
  std::array<Voice, kMaxVoices> voices_{};
};

} // namespace engine
