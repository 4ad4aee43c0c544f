#pragma once
// Mixer: a fixed pool of voices summed into stereo float blocks. Each voice plays one clip for
// one source (its main clip or a one-shot), resampled by linear interpolation when the rates
// differ, with gains taken from the source once a block and ramped across the block so changes
// do not click. The sum goes through a limiter, so many loud voices at once never clip.
//
// Voice rules, as a phone's mixer needs them in a firefight:
// - at most kMaxRealVoices voices are mixed; the others are virtual: they keep their place in
//   time, cost nothing but a clock step, and come back (faded in) when they rank high again;
// - voices rank by the source's listener-independent sounds first (2-D: the player's own, the
//   interface, the music and ambience beds), then by how loud they reach the listener (volume ×
//   roll-off), then the newer; a voice being heard keeps its place against one only slightly louder;
// - at most kMaxClipInstances voices play one clip at once (loops aside: beds play on): the
//   quietest of them, the oldest among equals, gives way to a new one, or the new one is not
//   started when it is the quietest;
// - a voice that gives way fades out over kFadeSeconds, so stealing never clicks.

#include "platform/audio/AudioClip.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/MixKernels.h"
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
  static constexpr int kMaxVoices = 64;         // playing at once, real or virtual
  static constexpr int kMaxRealVoices = 32;     // mixed at once
  static constexpr int kMaxClipInstances = 8;   // of one clip at once
  static constexpr float kFadeSeconds = 0.005f; // a voice that gives way fades out over this

  explicit Mixer(int sampleRate);

  // Starts `clip` for `source` at mixer frame `startFrame` (the next block when it has passed).
  // A main voice replaces the source's earlier main voice.
  void Start(AudioSource& source, const AudioClipPtr& clip, int64_t startFrame, float volumeScale, bool main);
  void StopAll(const AudioSource& source);
  void SetPaused(const AudioSource& source, bool paused);
  bool IsPlaying(const AudioSource& source) const;
  // Seconds into the source's main clip, 0 when there is none.
  float MainTime(const AudioSource& source) const;
  // Voices playing, real or virtual (not those fading out after giving way).
  int activeVoices() const;
  // Voices heard in the last block.
  int realVoices() const { return realVoices_; }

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
    uint64_t serial = 0; // start order: the older gives way among equals
    float volumeScale = 1;
    float gainLeft = 0, gainRight = 0;     // at the end of the last block
    float targetLeft = 0, targetRight = 0; // wanted by the end of this block
    float audibility = 0;                  // the louder target gain, how the voice ranks
    double step = 1;                       // clip frames per mixer frame
    int fadeLeft = 0;                      // frames of fade-out left once it has given way
    bool main = false;
    bool loop = false;
    bool flat = false; // 2-D: heard the same wherever the listener is
    bool held = false; // paused, by its source or the listener
    bool paused = false;
    bool active = false;
    bool started = false;  // has played at least one frame (the ramp starts from its gains)
    bool released = false; // gave way: fading out, no longer its source's
  };
  // How much a voice matters; a < b when a gives way to b.
  struct Rank {
    bool flat;
    float loudness;
    uint64_t serial;
    bool operator<(const Rank& o) const;
  };

  bool Owns(const Voice& v, const AudioSource& s) const {
    return v.active && !v.released && v.source == &s && v.sourceId == ObjectIdOf(s);
  }
  static ObjectId ObjectIdOf(const AudioSource& s);
  static bool Heard(const Voice& v) { return v.gainLeft != 0 || v.gainRight != 0; }
  static Rank RankOf(const Voice& v) { return {v.flat, v.audibility, v.serial}; }

  // Starting: the clip's instance cap, then a slot from the pool.
  bool MakeRoomForClip(const Voice& incoming);
  Voice* FreeVoice(const Voice& incoming);
  void Release(Voice& v);

  // Each block: read the sources, choose the voices heard, then play each.
  void Refresh(Voice& v, const ListenerPose& listener);
  void ChooseRealVoices(int candidates);
  void Render(Voice& v, float* out, int frames, int64_t blockStart);
  bool Play(Voice& v, float* out, int frames, mix::Ramp ramp);
  bool Skip(Voice& v, int frames) const;
  const float* Fetch(const AudioClip& clip, double pos, double step, int frames, bool loop);

  int sampleRate_;
  int fadeFrames_;
  Limiter limiter_;
  ListenerPose listener_{}; // the last block's, to rank a voice as it starts
  uint64_t nextSerial_ = 1;
  int realVoices_ = 0;
  std::array<Voice, kMaxVoices> voices_{};
  std::array<uint8_t, kMaxVoices> ranked_{};
  std::array<float, 2 * kBlockFrames> scratch_{}; // a resampled run of one voice
};

} // namespace engine
