#pragma once
// AudioSystem: the engine system that owns the mixer, the audio clock, the output and the clips
// made at start-up. Add it once per engine:
//
//   auto& audio = engine.AddSystem<engine::AudioSystem>(engine, engine::AudioOptions{...});
//
// At the end of every frame it mixes as many frames as the output wants; the audio clock is the
// count of frames mixed, so scheduled sounds start on their exact sample whatever the frame rate.

#include "platform/audio/AudioOutput.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Ref.h"
#include "platform/core/System.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class AudioListener;
class Engine;

enum class AudioOutputKind { None, Device };

struct AudioOptions {
  AudioOutputKind output = AudioOutputKind::None; // Device falls back to None without a device
  int sampleRate = 48000;
  std::filesystem::path capturePath{}; // when set, everything mixed is written here
  bool proceduralClips = true;         // make the game's clip library at start-up
};

class AudioSystem : public System {
public:
  AudioSystem(Engine& engine, AudioOptions options = {});
  ~AudioSystem() override;

  // The audio system of this engine, or nullptr.
  static AudioSystem* Of(const Engine& engine);

  // The audio clock: seconds of audio mixed so far.
  double dspTime() const { return static_cast<double>(mixedFrames_) / sampleRate_; }
  int64_t mixedFrames() const { return mixedFrames_; }
  int sampleRate() const { return sampleRate_; }
  // The clock time converted to a mixer frame (rounded to the nearest sample).
  int64_t FrameAt(double dspTime) const;
  const char* outputName() const { return output_->name(); }

  // Writes everything mixed from now on to a 16-bit stereo WAV; false (logged) when it cannot.
  bool StartCapture(const std::filesystem::path& path);
  // Finishes the capture file (also done at shutdown).
  void StopCapture();

  // The clips made at start-up.
  ClipLibrary& clips() { return clips_; }
  const ClipLibrary& clips() const { return clips_; }

  // Mixes `frames` more frames now, as the end of a frame does (benchmarks and tools).
  void Mix(int64_t frames);
  Mixer& mixer() { return mixer_; }
  int activeVoices() const { return mixer_.activeVoices(); }

  // Listeners register while active; the first one is the ears.
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);

  void EndOfFrame(Engine& engine) override;
  FrameWork frameWork() const override { return FrameWork::Audio; }
  void Shutdown(Engine& engine) override;

private:
  ListenerPose CurrentListener();

  int sampleRate_;
  int64_t mixedFrames_ = 0;
  std::unique_ptr<AudioOutput> output_;
  WavWriter capture_;
  Mixer mixer_;
  ClipLibrary clips_;
  std::vector<Ref<AudioListener>> listeners_;
  std::vector<float> block_;
};

} // namespace engine
